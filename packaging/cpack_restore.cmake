# SPDX-License-Identifier: MIT
# Run by cpack after staging: the build tree's install manifest as it was.
if(CRAMER_MANIFEST_EXISTED)
  file(WRITE "${CRAMER_MANIFEST}" "${CRAMER_MANIFEST_BEFORE}")
else()
  file(REMOVE "${CRAMER_MANIFEST}")
endif()
