// SPDX-License-Identifier: MIT
#include "dialogue/screens.h"

#include <initializer_list>

#include "dialogue/display.h"

namespace dialogue {

void help(Console& con) {
    underline(con);
    // Rows start with a line end instead of closing with one, as underline leaves the cursor on a
    // fresh row; the last row closes the screen. The example holds: 1+2=3 and 2*1-2=0.
    for (const char* row : {
             "Instruction",
             "\nYour system is AX=B",
             "\nFirstly, your must input the dimension of the system equation",
             "\n(The number of the equation)",
             "\nFor instance:",
             "\nThe dimension of the following system is 2",
             "\nx+y=3",
             "\n2x-y=0",
             "\nMatrix A:",
             "\n1\t1\n2\t-1",
             "\nMatrix B:",
             "\n3\n0",
             "\nAfter you meet the demand",
             "\nThe answer will be available for you",
             "\nx=1\ny=2\n",
         }) {
        // Each row is itself the format, so a percent sign in one would be read as a conversion.
        console::printf(con, row);
    }
}

void about(Console& con) {
    underline(con);
    // No line end comes first, because underline has already written it.
    console::printf(con, "cramer\nalso known as the Cramer solver\nalso known as AX=B");
    console::printf(con, "\nTelephone: 555-0123\nE-mail: cramer@example.org\nE-mail: solver@example.org\n");
}

}  // namespace dialogue
