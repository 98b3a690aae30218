// SPDX-License-Identifier: MIT
#pragma once

// The program at a Windows console, as Wine shows one in a pseudo-terminal:
// keys typed at the terminal reach it as the console's key events. It runs
// under drive.exe, which shares that console and writes what the console
// holds once the program has ended.

#include <string>
#include <string_view>
#include <vector>

namespace wine {

// The same file as Wine's programs name it: on the drive Z: that is /.
std::string windows_path(std::string path);

// What the console held when the program had ended.
struct Seen {
    int status = -1;          // the program's exit status
    std::string title;        // the console's title
    bool modes_kept = false;  // its input and output modes as before the program
    int cursor_column = -1;   // where the program left the cursor
    std::string screen;       // the screen's lines, tabs as blanks, trailing blanks dropped
};

class Console {
public:
    // drive.exe with `steps` (see tests/windows/drive_windows.cpp), the
    // program cramer.exe, at a terminal of `rows` rows of `columns` columns.
    explicit Console(const std::vector<std::string>& steps, int rows = 120, int columns = 100);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Waits for the step mark=NAME; false after `seconds` without it.
    bool wait_for_mark(const std::string& name, double seconds = 20.0);
    // Types at the terminal: what Wine turns into key events.
    void type(std::string_view keys);
    // Waits for the driver to end, then reads what it wrote; status -1 when
    // it did not (what the terminal showed is in terminal()).
    Seen finish(double seconds = 30.0);
    const std::string& terminal() const { return shown_; }

private:
    void pump(int ms);
    int master_ = -1;
    int pid_ = -1;
    std::string result_;  // the driver's RESULT, a path here
    std::string shown_;
};

}  // namespace wine
