# SPDX-License-Identifier: MIT
# Run by cpack once the files are staged, before they are packed.

# The compiler's version strings in .comment are of no use at run time, and
# Debian's own packages drop them when they strip (lintian notes them).
# The build's own objcopy: a cross build's reads its target's programs.
set(CRAMER_OBJCOPY "${CPACK_CRAMER_OBJCOPY}")
if(NOT CRAMER_OBJCOPY)
  find_program(CRAMER_OBJCOPY objcopy)
endif()
if(CRAMER_OBJCOPY)
  file(GLOB_RECURSE staged_programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
  foreach(program IN LISTS staged_programs)
    execute_process(COMMAND "${CRAMER_OBJCOPY}" --remove-section=.comment "${program}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cramer: objcopy could not drop .comment from ${program}")
    endif()
  endforeach()
endif()

# The build tree's install manifest as it was before staging.
if(CRAMER_MANIFEST_EXISTED)
  file(WRITE "${CRAMER_MANIFEST}" "${CRAMER_MANIFEST_BEFORE}")
else()
  file(REMOVE "${CRAMER_MANIFEST}")
endif()
