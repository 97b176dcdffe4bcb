// zem-window, the window host of zem: the console in a frame with menus, a
// toolbar and a status bar, on wxWidgets.
//
//   zem-window          the console window; its text starts empty
//   zem-window FILE     FILE's text is opened into the window
//
// The console core does the work: the view's key queue and output over the
// text control (the edit buffer below), the line input, the command loop.
// This file only connects the toolkit to it. Events are dispatched only
// while the console waits for keys; statements run back to back in between,
// so the window is live exactly while the user types. Closing the frame
// (File Exit, the close box, SIGTERM) ends the process without asking to
// save. Ctrl+C is Copy.
//
// ZEM_WINDOW_HOOK, for tests, holds commands separated by ";" that run once
// the first prompt is shown: type:TEXT (queue TEXT as typed keys, "\r" as
// Enter), print:FILE (print the buffer to a PostScript file, no dialog), save:FILE,
// open:FILE, quit.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>
#include <memory>
#include <string>

#include <wx/wx.h>
#include <wx/artprov.h>
#include <wx/clipbrd.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/filehistory.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/dcps.h>
#include <wx/tokenzr.h>

#include "console/cmdline.h"
#include "console/consolehost.h"
#include "console/editview.h"
#include "console/main/zembuiltins.h"
#include "console/winoutput.h"
#include "console/zemapp.h"

namespace {

const char *const Title = "ZEM";
const char *const RegistryKey = "Tarvik Project: Tarvik Command Language";
const char *const Filter = "Text Files (*.txt)|*.txt";
const int RecentFiles = 4;

enum {
  ID_TOGGLE_TOOLBAR = wxID_HIGHEST + 1,
  ID_TOGGLE_STATUSBAR,
  ID_PRINT_SETUP
};

// ---------------------------------------------------------------- buffer

// The edit buffer over a multi-line text control. Positions are the
// control's characters.
class TextBuffer : public gEditBuffer {
 public:
  explicit TextBuffer(wxTextCtrl *text_) : text(text_) {}
  int Length() const override { return static_cast<int>(text->GetLastPosition()); }
  void SetSelection(int start, int end) override {
    const long last = text->GetLastPosition();
    start_ = std::clamp<long>(start, 0, last);
    end_ = std::clamp<long>(end, start_, last);
    text->SetSelection(start_, end_);
  }
  void GetSelection(int &start, int &end) const override {
    long s, e;
    text->GetSelection(&s, &e);
    start = static_cast<int>(std::min(s, e));
    end = static_cast<int>(std::max(s, e));
  }
  gText Text(int start, int end) const override {
    return gText(static_cast<const char *>(text->GetRange(start, end).utf8_str()));
  }
  int ReplaceSelection(const char *s, size_t len) override {
    wxString inserted = wxString::FromUTF8(s, len);
    if (inserted.empty() && len > 0) inserted = wxString::From8BitData(s, len);
    text->Replace(start_, end_, inserted);
    start_ = end_ = start_ + static_cast<long>(inserted.length());
    text->SetInsertionPoint(start_);
    return static_cast<int>(inserted.length());
  }
  void ClearSelection() override {
    text->Remove(start_, end_);
    end_ = start_;
    text->SetInsertionPoint(start_);
  }
  int CaretLineStart() const override {
    long x = 0, y = 0;
    if (!text->PositionToXY(text->GetInsertionPoint(), &x, &y)) return Length();
    return static_cast<int>(text->XYToPosition(0, y));
  }
  void ScrollCaret() override { text->ShowPosition(text->GetInsertionPoint()); }

 private:
  wxTextCtrl *text;
  // The selection as the view set it: the control's own may differ after a
  // user's click, and the view's writes go where the view said.
  long start_ = 0, end_ = 0;
};

// ---------------------------------------------------------------- printing

// The buffer's text, paginated in a monospaced font.
class TextPrintout : public wxPrintout {
 public:
  explicit TextPrintout(const wxString &text) : wxPrintout(Title) {
    wxStringTokenizer split(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    while (split.HasMoreTokens()) lines.Add(split.GetNextToken());
  }
  void OnPreparePrinting() override {
    wxDC *dc = GetDC();
    Layout(*dc);
    pages = std::max(1, (static_cast<int>(lines.size()) + perPage - 1) / perPage);
  }
  bool HasPage(int page) override { return page >= 1 && page <= pages; }
  void GetPageInfo(int *minPage, int *maxPage, int *from, int *to) override {
    *minPage = *from = 1;
    *maxPage = *to = pages;
  }
  bool OnPrintPage(int page) override {
    wxDC *dc = GetDC();
    Layout(*dc);
    const int first = (page - 1) * perPage;
    for (int i = 0; i < perPage && first + i < static_cast<int>(lines.size()); ++i)
      dc->DrawText(lines[first + i], margin, margin + i * lineHeight);
    return true;
  }

 private:
  void Layout(wxDC &dc) {
    dc.SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE)));
    int width = 0, height = 0;
    dc.GetSize(&width, &height);
    lineHeight = std::max(1, dc.GetCharHeight());
    margin = std::max(1, height / 20);
    perPage = std::max(1, (height - 2 * margin) / lineHeight);
  }

  wxArrayString lines;
  int pages = 1, perPage = 60, lineHeight = 12, margin = 36;
};

// ---------------------------------------------------------------- frame

class CMainFrame;

// The host: the toolkit's event loop, the busy cursor, the view.
class WindowHost : public gConsoleHost {
 public:
  // The toolkit's own events, then wx's queue of posted events and its idle
  // work (which the native loop alone would not run).
  bool Pump() override {
    if (!hook.empty() && !quit) {
      // One test command per wait for keys, so each sees the effect of the
      // keys that the one before typed.
      wxString command = hook.front();
      hook.erase(hook.begin());
      if (runHook) runHook(command);
      return !quit;
    }
    wxEventLoopBase *loop = wxEventLoopBase::GetActive();
    if (!loop) return !quit;
    loop->ProcessIdle();
    if (!quit && !loop->Pending()) loop->Dispatch();
    while (!quit && loop->Pending()) loop->Dispatch();
    if (!quit) loop->ProcessIdle();
    return !quit;
  }
  void BeginWaitCursor() override {
    if (!busy) wxBeginBusyCursor();
    busy = true;
  }
  void EndWaitCursor() override {
    if (busy) wxEndBusyCursor();
    busy = false;
  }
  gConsoleSink *View() override { return view; }
  [[noreturn]] void Exit(int status) override;

  CWinEditView *view = nullptr;
  bool quit = false;
  bool busy = false;
  CMainFrame *frame = nullptr;
  std::vector<wxString> hook;
  std::function<void(const wxString &)> runHook;
};

class CMainFrame : public wxFrame {
 public:
  CMainFrame(WindowHost &host_);
  ~CMainFrame() override;

  CWinEditView &View() { return *view; }
  wxTextCtrl *Text() { return text; }
  void OpenFile(const wxString &path);
  bool SaveFile(const wxString &path);
  bool PrintToFile(const wxString &path);
  void SaveRecentFiles();

 private:
  void OnKeyDown(wxKeyEvent &event);
  void OnChar(wxKeyEvent &event);
  void OnContextMenu(wxContextMenuEvent &) { view->OnContextMenu(); }
  void OnRightDown(wxMouseEvent &) { view->OnContextMenu(); }
  void OnCopy(wxCommandEvent &) { text->Copy(); }
  void OnPaste(wxCommandEvent &);
  void OnOpen(wxCommandEvent &);
  void OnSave(wxCommandEvent &);
  void OnPrint(wxCommandEvent &);
  void OnPrintSetup(wxCommandEvent &);
  void OnExit(wxCommandEvent &) { Close(true); }
  void OnAbout(wxCommandEvent &);
  void OnToggleToolbar(wxCommandEvent &);
  void OnToggleStatusBar(wxCommandEvent &);
  void OnClose(wxCloseEvent &);
  void UpdateIndicators();
  void UpdateTitle();

  WindowHost &host;
  wxTextCtrl *text;
  std::unique_ptr<TextBuffer> buffer;
  std::unique_ptr<CWinEditView> view;
  wxFileHistory history{RecentFiles};
  std::unique_ptr<wxFileConfig> config;
  wxPrintData printData;
  wxString documentPath;
};

void WindowHost::Exit(int status) {
  EndWaitCursor();
  if (frame) frame->SaveRecentFiles();
  std::fflush(nullptr);
  // The toolkit is left as it stands: nothing of it needs tearing down for
  // the process to end, and the console's streams are flushed above.
  std::_Exit(status);
}

wxString ConfigPath() {
  wxString base;
  if (!wxGetEnv("XDG_CONFIG_HOME", &base) || base.empty()) base = wxGetHomeDir() + "/.config";
  return base + "/" + RegistryKey + "/zem.ini";
}

CMainFrame::CMainFrame(WindowHost &host_)
    : wxFrame(nullptr, wxID_ANY, Title, wxDefaultPosition, wxSize(720, 520)), host(host_) {
  wxMenu *file = new wxMenu;
  file->Append(wxID_PRINT, "&Print...\tCtrl+P");
  file->Append(ID_PRINT_SETUP, "P&rint Setup...");
  file->AppendSeparator();
  file->Append(wxID_EXIT, "E&xit");
  wxMenu *edit = new wxMenu;
  edit->Append(wxID_COPY, "&Copy\tCtrl+C");
  edit->Append(wxID_PASTE, "&Paste\tCtrl+V");
  wxMenu *viewMenu = new wxMenu;
  viewMenu->AppendCheckItem(ID_TOGGLE_TOOLBAR, "&Toolbar")->Check(true);
  viewMenu->AppendCheckItem(ID_TOGGLE_STATUSBAR, "&Status Bar")->Check(true);
  wxMenu *help = new wxMenu;
  help->Append(wxID_ABOUT, "&About ZEM...");
  wxMenuBar *bar = new wxMenuBar;
  bar->Append(file, "&File");
  bar->Append(edit, "&Edit");
  bar->Append(viewMenu, "&View");
  bar->Append(help, "&Help");
  SetMenuBar(bar);

  wxAcceleratorEntry keys[] = {
      {wxACCEL_CTRL, 'C', wxID_COPY},        {wxACCEL_CTRL, 'N', wxID_NEW},
      {wxACCEL_CTRL, 'O', wxID_OPEN},        {wxACCEL_CTRL, 'P', wxID_PRINT},
      {wxACCEL_CTRL, 'S', wxID_SAVE},        {wxACCEL_CTRL, 'V', wxID_PASTE},
      {wxACCEL_CTRL, WXK_INSERT, wxID_COPY}, {wxACCEL_SHIFT, WXK_INSERT, wxID_PASTE}};
  SetAcceleratorTable(wxAcceleratorTable(sizeof keys / sizeof keys[0], keys));

  wxToolBar *tools = CreateToolBar(wxTB_HORIZONTAL | wxTB_TOP);
  tools->AddTool(wxID_COPY, "Copy", wxArtProvider::GetBitmap(wxART_COPY, wxART_TOOLBAR));
  tools->AddTool(wxID_PASTE, "Paste", wxArtProvider::GetBitmap(wxART_PASTE, wxART_TOOLBAR));
  tools->AddSeparator();
  tools->AddTool(wxID_PRINT, "Print", wxArtProvider::GetBitmap(wxART_PRINT, wxART_TOOLBAR));
  tools->AddTool(wxID_ABOUT, "About", wxArtProvider::GetBitmap(wxART_HELP, wxART_TOOLBAR));
  tools->Realize();

  CreateStatusBar(4);
  const int widths[] = {-1, 50, 50, 50};
  GetStatusBar()->SetStatusWidths(4, widths);
  SetStatusText("Ready", 0);

  text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                        wxTE_MULTILINE | wxTE_WORDWRAP | wxTE_NOHIDESEL);
  text->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE)));
  buffer = std::make_unique<TextBuffer>(text);
  view = std::make_unique<CWinEditView>(*buffer);

  text->Bind(wxEVT_KEY_DOWN, &CMainFrame::OnKeyDown, this);
  text->Bind(wxEVT_CHAR, &CMainFrame::OnChar, this);
  text->Bind(wxEVT_CONTEXT_MENU, &CMainFrame::OnContextMenu, this);
  text->Bind(wxEVT_RIGHT_DOWN, &CMainFrame::OnRightDown, this);
  Bind(wxEVT_MENU, &CMainFrame::OnCopy, this, wxID_COPY);
  Bind(wxEVT_MENU, &CMainFrame::OnPaste, this, wxID_PASTE);
  Bind(wxEVT_MENU, &CMainFrame::OnOpen, this, wxID_OPEN);
  Bind(wxEVT_MENU, &CMainFrame::OnSave, this, wxID_SAVE);
  Bind(wxEVT_MENU, &CMainFrame::OnPrint, this, wxID_PRINT);
  Bind(wxEVT_MENU, &CMainFrame::OnPrintSetup, this, ID_PRINT_SETUP);
  Bind(wxEVT_MENU, &CMainFrame::OnExit, this, wxID_EXIT);
  Bind(wxEVT_MENU, &CMainFrame::OnAbout, this, wxID_ABOUT);
  Bind(wxEVT_MENU, &CMainFrame::OnToggleToolbar, this, ID_TOGGLE_TOOLBAR);
  Bind(wxEVT_MENU, &CMainFrame::OnToggleStatusBar, this, ID_TOGGLE_STATUSBAR);
  Bind(wxEVT_MENU, [](wxCommandEvent &) {}, wxID_NEW);  // Ctrl+N does nothing
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);

  // Recent files are remembered; as in the menu of old, none is shown.
  const wxString path = ConfigPath();
  wxFileName::Mkdir(wxFileName(path).GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
  config = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, path, wxEmptyString,
                                          wxCONFIG_USE_LOCAL_FILE);
  config->SetPath("/Recent File List");
  history.Load(*config);

  UpdateTitle();
  text->SetFocus();
}

CMainFrame::~CMainFrame() { SaveRecentFiles(); }

void CMainFrame::SaveRecentFiles() {
  if (!config) return;
  config->SetPath("/Recent File List");
  history.Save(*config);
  config->Flush();
}

void CMainFrame::UpdateTitle() {
  const wxString name =
      documentPath.empty() ? wxString("Untitled") : wxFileName(documentPath).GetFullName();
  SetTitle(name + " - " + Title);
}

void CMainFrame::UpdateIndicators() {
  SetStatusText(wxGetKeyState(WXK_CAPITAL) ? "CAP" : "", 1);
  SetStatusText(wxGetKeyState(WXK_NUMLOCK) ? "NUM" : "", 2);
  SetStatusText(wxGetKeyState(WXK_SCROLL) ? "SCRL" : "", 3);
}

void CMainFrame::OnKeyDown(wxKeyEvent &event) {
  UpdateIndicators();
  // The view's codes for the five keys it turns into escape sequences.
  switch (event.GetKeyCode()) {
    case WXK_LEFT: view->OnKeyDown(CWinEditView::KeyLeft, 1, 0); return;
    case WXK_UP: view->OnKeyDown(CWinEditView::KeyUp, 1, 0); return;
    case WXK_RIGHT: view->OnKeyDown(CWinEditView::KeyRight, 1, 0); return;
    case WXK_DOWN: view->OnKeyDown(CWinEditView::KeyDown, 1, 0); return;
    case WXK_DELETE: view->OnKeyDown(CWinEditView::KeyDelete, 1, 0); return;
    default: break;
  }
  if (event.GetKeyCode() == WXK_INSERT) {
    wxCommandEvent command(wxEVT_MENU, event.ShiftDown() ? wxID_PASTE : wxID_COPY);
    if (event.ControlDown() || event.ShiftDown()) ProcessWindowEvent(command);
    return;
  }
  event.Skip();  // on to OnChar, which never lets the control edit
}

void CMainFrame::OnChar(wxKeyEvent &event) {
  const int code = event.GetKeyCode();
  if (code == WXK_RETURN || code == WXK_NUMPAD_ENTER) {
    view->OnChar('\r', 1, 0);
  } else if (code == WXK_BACK) {
    view->OnChar('\b', 1, 0);
  } else if (code > 0 && code < 32) {
    view->OnChar(static_cast<char>(code), 1, 0);  // control letters
  } else {
    const wxChar ch = event.GetUnicodeKey();
    if (ch == WXK_NONE) return;
    const wxString typed(ch);
    const wxScopedCharBuffer utf8 = typed.utf8_str();
    for (size_t i = 0; i < utf8.length(); ++i) view->OnChar(utf8.data()[i], 1, 0);
  }
}

void CMainFrame::OnPaste(wxCommandEvent &) {
  if (!wxTheClipboard->Open()) return;
  if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
    wxTextDataObject data;
    if (wxTheClipboard->GetData(data)) view->OnEditPaste(data.GetText().utf8_str());
  }
  wxTheClipboard->Close();
}

void CMainFrame::OpenFile(const wxString &path) {
  wxFile file(path);
  if (!file.IsOpened()) return;
  std::string bytes(static_cast<size_t>(std::max<wxFileOffset>(file.Length(), 0)), '\0');
  file.Read(bytes.data(), bytes.size());
  wxString content = wxString::FromUTF8(bytes.data(), bytes.size());
  if (content.empty() && !bytes.empty()) content = wxString::From8BitData(bytes.data(), bytes.size());
  // The text is replaced; the view's output mark stays where it was.
  text->ChangeValue(content);
  documentPath = path;
  history.AddFileToHistory(path);
  SaveRecentFiles();
  UpdateTitle();
}

bool CMainFrame::SaveFile(const wxString &path) {
  wxFile file(path, wxFile::write);
  const wxString content = text->GetValue();
  const wxScopedCharBuffer bytes = content.utf8_str();
  if (!file.IsOpened() || !file.Write(bytes.data(), bytes.length())) {
    wxMessageBox("Could not save " + path, Title, wxOK | wxICON_ERROR, this);
    return false;
  }
  documentPath = path;
  history.AddFileToHistory(path);
  SaveRecentFiles();
  UpdateTitle();
  return true;
}

void CMainFrame::OnOpen(wxCommandEvent &) {
  wxFileDialog dialog(this, "Open", wxEmptyString, wxEmptyString, Filter,
                      wxFD_OPEN | wxFD_FILE_MUST_EXIST);
  if (dialog.ShowModal() == wxID_OK) OpenFile(dialog.GetPath());
}

void CMainFrame::OnSave(wxCommandEvent &) {
  wxString path = documentPath;
  if (path.empty()) {
    wxFileDialog dialog(this, "Save As", wxEmptyString, "Untitled.txt", Filter,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    path = dialog.GetPath();
  }
  SaveFile(path);
}

void CMainFrame::OnPrint(wxCommandEvent &) {
  wxPrintDialogData data(printData);
  wxPrinter printer(&data);
  TextPrintout printout(text->GetValue());
  if (printer.Print(this, &printout, true)) printData = printer.GetPrintDialogData().GetPrintData();
}

bool CMainFrame::PrintToFile(const wxString &path) {
  // Straight onto the toolkit's PostScript device: no dialog and no print
  // service, so it also works where the system has no printer.
  wxPrintData data(printData);
  data.SetFilename(path);
  data.SetPrintMode(wxPRINT_MODE_FILE);
  wxPostScriptDC dc(data);
  if (!dc.IsOk()) return false;
  TextPrintout printout(text->GetValue());
  printout.SetDC(&dc);
  printout.OnPreparePrinting();
  int minPage, maxPage, from, to;
  printout.GetPageInfo(&minPage, &maxPage, &from, &to);
  if (!dc.StartDoc(Title)) return false;
  for (int page = from; page <= to && printout.HasPage(page); ++page) {
    dc.StartPage();
    printout.OnPrintPage(page);
    dc.EndPage();
  }
  dc.EndDoc();
  return true;
}

void CMainFrame::OnPrintSetup(wxCommandEvent &) {
  wxPageSetupDialogData data(printData);
  wxPageSetupDialog dialog(this, &data);
  if (dialog.ShowModal() == wxID_OK) printData = dialog.GetPageSetupDialogData().GetPrintData();
}

void CMainFrame::OnAbout(wxCommandEvent &) {
  wxDialog about(this, wxID_ANY, "About ZEM");
  wxBoxSizer *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticBitmap(&about, wxID_ANY,
                              wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX)),
           0, wxALL, 10);
  wxBoxSizer *lines = new wxBoxSizer(wxVERTICAL);
  lines->Add(new wxStaticText(&about, wxID_ANY, "ZEM Version 0.96.2"), 0, wxBOTTOM, 8);
  lines->Add(new wxStaticText(&about, wxID_ANY,
                              "An interpreter for building and solving finite games"));
  row->Add(lines, 1, wxALL, 10);
  row->Add(new wxButton(&about, wxID_OK, "OK"), 0, wxALL, 10);
  about.SetSizerAndFit(row);
  about.ShowModal();
}

void CMainFrame::OnToggleToolbar(wxCommandEvent &event) {
  GetToolBar()->Show(event.IsChecked());
  SendSizeEvent();
}

void CMainFrame::OnToggleStatusBar(wxCommandEvent &event) {
  GetStatusBar()->Show(event.IsChecked());
  SendSizeEvent();
}

void CMainFrame::OnClose(wxCloseEvent &) {
  // No question about saving: the console's text is not a document to
  // lose. The command loop sees the request at its next wait for keys.
  host.quit = true;
  SaveRecentFiles();
  Hide();
  wxWakeUpIdle();
}

// ---------------------------------------------------------------- SIGTERM

int termPipe[2] = {-1, -1};

void OnTerm(int) {
  char byte = 1;
  [[maybe_unused]] ssize_t n = write(termPipe[1], &byte, 1);
}

class TermHandler : public wxEventLoopSourceHandler {
 public:
  explicit TermHandler(CMainFrame *frame_) : frame(frame_) {}
  void OnReadWaiting() override {
    char buf[16];
    while (read(termPipe[0], buf, sizeof buf) > 0) {
    }
    frame->Close(true);
  }
  void OnWriteWaiting() override {}
  void OnExceptionWaiting() override {}

 private:
  CMainFrame *frame;
};

// ---------------------------------------------------------------- application

class ZemWindowApp : public wxApp {
 public:
  bool OnInit() override;
  int OnExit() override;

 private:
  void CommandLoop();
  void RunHook(const wxString &commands);

  std::unique_ptr<gCmdLineInput> input;
  WindowHost host;
  std::unique_ptr<gConsoleStreams> streams;
  std::unique_ptr<CWinEditApp> app;
  CMainFrame *frame = nullptr;
  std::unique_ptr<TermHandler> termHandler;
  wxEventLoopSource *termSource = nullptr;
};

bool ZemWindowApp::OnInit() {
  // The start-up order: the command-line input, the console streams, the
  // application with its machine; then the frame and view, so that text
  // written before them is dropped.
  input = std::make_unique<gCmdLineInput>(20);
  gSetConsoleHost(&host);
  streams = std::make_unique<gConsoleStreams>();
  app = std::make_unique<CWinEditApp>(
      *input, argc > 0 ? static_cast<const char *>(argv[0].utf8_str()) : nullptr, ZemBuiltins());

  frame = new CMainFrame(host);
  host.frame = frame;
  host.view = &frame->View();
  input->SetKeySource(&frame->View());
  if (argc > 1) frame->OpenFile(argv[1]);
  frame->Show(true);

  if (pipe(termPipe) == 0) {
    fcntl(termPipe[0], F_SETFL, O_NONBLOCK);
    termHandler = std::make_unique<TermHandler>(frame);
    struct sigaction action {};
    action.sa_handler = OnTerm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
  }
  CallAfter(&ZemWindowApp::CommandLoop);
  return true;
}

int ZemWindowApp::OnExit() {
  gSetConsoleHost(nullptr);
  return 0;
}

void ZemWindowApp::CommandLoop() {
  if (termHandler && !termSource) {
    if (wxEventLoopBase *loop = wxEventLoopBase::GetActive())
      termSource = loop->AddSourceForFD(termPipe[0], termHandler.get(), wxEVENT_SOURCE_INPUT);
  }
  wxString hook;
  if (wxGetEnv("ZEM_WINDOW_HOOK", &hook) && !hook.empty()) {
    wxStringTokenizer parts(hook, ";");
    while (parts.HasMoreTokens()) host.hook.push_back(parts.GetNextToken());
    host.runHook = [this](const wxString &command) { RunHook(command); };
  }
  while (app->OnIdle()) {
  }
  host.Exit(0);
}

void ZemWindowApp::RunHook(const wxString &part) {
  const wxString arg = part.AfterFirst(':');
  if (part.StartsWith("type:")) {
    wxString keys = arg;
    keys.Replace("\\r", "\r");
    frame->View().OnEditPaste(keys.utf8_str());
  } else if (part.StartsWith("print:")) {
    if (!frame->PrintToFile(arg)) std::fprintf(stderr, "zem-window: printing failed\n");
  } else if (part.StartsWith("save:")) {
    frame->SaveFile(arg);
  } else if (part.StartsWith("open:")) {
    frame->OpenFile(arg);
  } else if (part == "quit") {
    frame->Close(true);
  }
}

}  // namespace

wxIMPLEMENT_APP(ZemWindowApp);
