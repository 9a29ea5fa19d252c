#pragma once
// Answers to the modal dialogs a command opens, given from inside the
// dialog's own loop, as a user would answer them: a timer of the test's
// thread waits for the dialog to show, then fills it in and presses its button.
#include <string>

// The next open or save dialog: the file type chosen (0 keeps the first),
// the name typed into its name box, then OK.
void AnswerNextFileDialog(const std::wstring& name, int type = 0);
// What the last file dialog answered showed when it opened.
struct FileDialogSeen {
    bool answered = false;
    std::wstring folder;       // the folder it opened in
    std::wstring nameOffered;  // the name its name box held
};
FileDialogSeen LastFileDialogSeen();

// The next message box: its text read, then closed with its first button.
void AnswerNextMessageBox();
// The text of the last message box answered; empty when none showed.
std::wstring LastMessageBoxText();
