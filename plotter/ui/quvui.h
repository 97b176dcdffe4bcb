#ifndef PLOTTER_UI_QUVUI_H
#define PLOTTER_UI_QUVUI_H

// The few questions the plotter's commands put to the user outside its own
// forms: message boxes, OK/Cancel questions and file selectors. Message
// boxes are the toolkit's, so a modal-dialog hook answers them in tests.
// The native file selector cannot be answered that way (the chosen path
// is read back from the desktop's widget), so file selection goes through
// a replaceable chooser.

#include <functional>
#include <string>

#include "plotter/surface.h"

// A message box with an OK button.
void QuvMessage(const std::string &text, const std::string &title);
// A message box with OK and Cancel; true for OK.
bool QuvConfirm(const std::string &text, const std::string &title);

// Returns the chosen path, or empty when the user cancelled.
using QuvFileChooser =
    std::function<std::string(const std::string &title, const std::string &filter, bool save)>;
// The chooser in use; the toolkit's file selector unless replaced.
extern QuvFileChooser quvFileChooser;
std::string QuvChooseFile(const std::string &title, const std::string &filter, bool save);

// Printing goes through the toolkit's own print dialog and PostScript
// printer (a print command or a file), whose device context the dialog
// hands out. The desktop's native print dialog hands out none outside the
// toolkit's printout framework. Called once at start-up.
void QuvUsePostScriptPrinting();

// The message sink of the windows: message boxes.
struct QuvBoxSink : MessageSink {
  void Message(const std::string &text, const std::string &title) override {
    QuvMessage(text, title);
  }
};

#endif  // PLOTTER_UI_QUVUI_H
