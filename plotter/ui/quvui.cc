#include "plotter/ui/quvui.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/prntbase.h>

namespace {
std::string ToolkitChooser(const std::string &title, const std::string &filter, bool save) {
  const wxString name =
      wxFileSelector(wxString::FromUTF8(title), wxEmptyString, wxEmptyString, wxEmptyString,
                     wxString::FromUTF8(filter), save ? wxFD_SAVE : wxFD_OPEN);
  return std::string(name.utf8_str());
}
}  // namespace

QuvFileChooser quvFileChooser = ToolkitChooser;

void QuvMessage(const std::string &text, const std::string &title) {
  wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(title), wxOK);
}

bool QuvConfirm(const std::string &text, const std::string &title) {
  return wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(title), wxOK | wxCANCEL) ==
         wxOK;
}

std::string QuvChooseFile(const std::string &title, const std::string &filter, bool save) {
  return quvFileChooser ? quvFileChooser(title, filter, save) : std::string();
}

void QuvUsePostScriptPrinting() { wxPrintFactory::SetPrintFactory(new wxNativePrintFactory); }
