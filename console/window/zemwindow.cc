// zem-window, the window host of zem: the console in a frame with menus, a
// toolbar and a status bar, on wxWidgets.
//
//   zem-window          the console window; its text starts empty
//   zem-window FILE     FILE's text is opened into the window
//
// The console core does the work: the view's key queue and output over the
// text control (the edit buffer below), the line input, the command loop.
// This file only connects the toolkit to it. Events are dispatched while
// the console waits for keys and, while a statement runs, at the
// statement's polls of the status object (at most every PollInterval): the
// window repaints, typed keys queue up for the next prompt, and Edit >
// Interrupt (or Esc, or Ctrl+Break) stops the statement as Ctrl-C does in
// the terminal. No handler starts a statement, so none runs inside
// another. Closing the frame (File Exit, the close box, SIGTERM, SIGHUP)
// interrupts a running statement and ends the process without asking to
// save; a second SIGTERM or SIGHUP ends it at once. Ctrl+C is Copy.
//
// The user never types into the text itself: keys, Paste and a
// middle-click's primary selection go to the console's key queue, and the
// text refuses being edited or dragged by the mouse.
//
// ZEM_WINDOW_HOOK, for tests, holds commands separated by ";" that run once
// the first prompt is shown, one per wait for keys: type:TEXT (queue TEXT
// as typed keys, "\r" as Enter), clip:TEXT (put TEXT on the clipboard,
// "\n" as a line feed), wait:FILE (handle events until FILE exists),
// print:FILE (print the buffer to a PostScript file, no dialog),
// save:FILE, open:FILE, quit.

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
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
#include "language/zemstatus.h"

namespace {

const char *const Title = "ZEM";
const char *const RegistryKey = "Tarvik Project: Tarvik Command Language";
const char *const Filter = "Text Files (*.txt)|*.txt";
const int RecentFiles = 4;
// The frame's size at start and the least the user can shrink it to.
const wxSize InitialSize(720, 520);
const wxSize MinimumSize(320, 200);

// How often a running statement's polls let the window handle its events.
constexpr std::chrono::milliseconds PollInterval{50};
// A bound on the events one poll handles, so that a flood of them cannot
// hold the statement up for long.
constexpr int MaxEventsPerPoll = 1000;

enum {
  ID_TOGGLE_TOOLBAR = wxID_HIGHEST + 1,
  ID_TOGGLE_STATUSBAR,
  ID_PRINT_SETUP,
  ID_INTERRUPT,
  // Not wxID_EXIT: the toolkit would show its stock Ctrl+Q beside a menu
  // item that has no key.
  ID_EXIT
};

// The status-bar prompt and the tool tip of a command.
struct Prompt {
  int id;
  const char *help;
  const char *tip;
};

const Prompt Prompts[] = {
    {wxID_PRINT, "Print the console's text", "Print"},
    {ID_PRINT_SETUP, "Choose the printer and the page", "Print Setup"},
    {ID_EXIT, "End ZEM", "Exit"},
    {wxID_COPY, "Copy the selected text to the clipboard", "Copy"},
    {wxID_PASTE, "Type the clipboard's text into the console", "Paste"},
    {ID_INTERRUPT, "Stop the running statement", "Interrupt"},
    {ID_TOGGLE_TOOLBAR, "Show or hide the toolbar", "Toolbar"},
    {ID_TOGGLE_STATUSBAR, "Show or hide the status bar", "Status Bar"},
    {wxID_ABOUT, "Show the program's version", "About"},
};

const Prompt &PromptOf(int id) {
  for (const Prompt &p : Prompts)
    if (p.id == id) return p;
  static const Prompt none{0, "", ""};
  return none;
}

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
      dc->DrawText(lines[first + i], left, top + i * lineHeight);
    return true;
  }

 private:
  // The font's size is in points as on the screen; the page's device has a
  // resolution of its own (600 dots an inch for PostScript), so the page is
  // scaled to make a screen pixel as large on paper as on the screen, and
  // the text prints at its point size.
  void Layout(wxDC &dc) {
    MapScreenSizeToPage();
    dc.SetFont(wxFont(wxFontInfo(PointSize).Family(wxFONTFAMILY_TELETYPE)));
    const wxRect page = GetLogicalPageRect();
    // Lines 1.2 times the point size apart, in the screen's pixels that the
    // page now counts in; the PostScript device reports a character height
    // smaller than the glyphs it draws.
    int ppiX = 0, ppiY = 0;
    GetPPIScreen(&ppiX, &ppiY);
    const int spacing = ppiY > 0 ? (PointSize * 12 * ppiY + 719) / 720 : 0;
    lineHeight = std::max({1, dc.GetCharHeight(), spacing});
    left = page.x + std::max(1, page.height / 20);
    top = page.y + std::max(1, page.height / 20);
    perPage = std::max(1, (page.height - 2 * (top - page.y)) / lineHeight);
  }

  static constexpr int PointSize = 10;
  wxArrayString lines;
  int pages = 1, perPage = 60, lineHeight = 12, left = 36, top = 36;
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
      wxString command = hook.front();
      wxEventLoopBase *loop = wxEventLoopBase::GetActive();
      if (command.StartsWith("wait:") && !wxFileExists(command.AfterFirst(':')) && loop) {
        loop->DispatchTimeout(100);
        loop->ProcessIdle();
        return !quit;
      }
      // One test command per wait for keys, so each sees the effect of the
      // keys that the one before typed.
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
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  gConsoleSink *View() override { return view; }
  [[noreturn]] void Exit(int status) override;

  // At a running statement's poll: handles the window's pending events, at
  // most every PollInterval, and asks for an interrupt while one or the end
  // of the program is wanted.
  void Poll();
  // Edit > Interrupt: stops the running statement at its next poll.
  void Interrupt() {
    if (busy) gzemStatus.SetInterrupt();
  }
  // The request to end, from the close box, File Exit or a signal.
  void RequestQuit() {
    quit = true;
    Interrupt();
  }

  CWinEditView *view = nullptr;
  bool quit = false;
  bool busy = false;
  bool polling = false;
  std::chrono::steady_clock::time_point nextPoll{};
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
  // While a statement runs, Interrupt is offered.
  void SetBusy(bool busy);
  void OpenFile(const wxString &path);
  bool SaveFile(const wxString &path);
  bool PrintToFile(const wxString &path);
  void SaveRecentFiles();

 private:
  // The steps of the constructor: the menu bar and its keys, the toolbar
  // and status bar, and the handlers of the text and the frame.
  void CreateMenus();
  void CreateTools();
  void BindEvents();
  void OnKeyDown(wxKeyEvent &event);
  void OnChar(wxKeyEvent &event);
  void OnContextMenu(wxContextMenuEvent &) { view->OnContextMenu(); }
  void OnRightDown(wxMouseEvent &) { view->OnContextMenu(); }
  void OnMiddleDown(wxMouseEvent &);
  void OnLeftDown(wxMouseEvent &);
  void OnCopy(wxCommandEvent &) { text->Copy(); }
  void OnPaste(wxCommandEvent &);
  // Queues the text of the clipboard, or of the primary selection.
  void TypeClipboard(bool primary);
  void OnOpen(wxCommandEvent &);
  void OnSave(wxCommandEvent &);
  void OnPrint(wxCommandEvent &);
  void OnPrintSetup(wxCommandEvent &);
  void OnExit(wxCommandEvent &) { Close(true); }
  void OnInterrupt(wxCommandEvent &) { host.Interrupt(); }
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

void WindowHost::BeginWaitCursor() {
  if (!busy) {
    wxBeginBusyCursor();
    if (frame) frame->SetBusy(true);
  }
  busy = true;
}

void WindowHost::EndWaitCursor() {
  if (busy) {
    wxEndBusyCursor();
    if (frame) frame->SetBusy(false);
  }
  busy = false;
}

void WindowHost::Poll() {
  if (!busy || polling) return;
  const auto now = std::chrono::steady_clock::now();
  if (now >= nextPoll) {
    nextPoll = now + PollInterval;
    if (wxEventLoopBase *loop = wxEventLoopBase::GetActive()) {
      polling = true;
      // Only what is pending: a poll never waits. The handlers that run
      // here queue keys, draw, or ask to stop; none runs a statement.
      for (int i = 0; i < MaxEventsPerPoll && !quit && loop->Pending(); ++i) loop->Dispatch();
      loop->ProcessIdle();
      polling = false;
    }
  }
  // A statement that catches the interrupt (a solver returning what it
  // found) and goes on is stopped again, until the program can end.
  if (quit) gzemStatus.SetInterrupt();
}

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
    : wxFrame(nullptr, wxID_ANY, Title, wxDefaultPosition, InitialSize), host(host_) {
  CreateMenus();
  CreateTools();

  // The text starts at the size it gets in the frame, and the frame never
  // gets smaller than its bars need: a toolbar or scroll bar laid out in
  // less room than its own minimum makes the toolkit warn.
  text = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, GetClientSize(),
                        wxTE_MULTILINE | wxTE_WORDWRAP | wxTE_NOHIDESEL);
  SetMinSize(MinimumSize);
  text->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE)));
  buffer = std::make_unique<TextBuffer>(text);
  view = std::make_unique<CWinEditView>(*buffer);

  BindEvents();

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

void CMainFrame::CreateMenus() {
  auto prompt = [](int id) { return wxString(PromptOf(id).help); };
  wxMenu *file = new wxMenu;
  file->Append(wxID_PRINT, "&Print...\tCtrl+P", prompt(wxID_PRINT));
  file->Append(ID_PRINT_SETUP, "P&rint Setup...", prompt(ID_PRINT_SETUP));
  file->AppendSeparator();
  file->Append(ID_EXIT, "E&xit", prompt(ID_EXIT));
  wxMenu *edit = new wxMenu;
  edit->Append(wxID_COPY, "&Copy\tCtrl+C", prompt(wxID_COPY));
  edit->Append(wxID_PASTE, "&Paste\tCtrl+V", prompt(wxID_PASTE));
  edit->AppendSeparator();
  edit->Append(ID_INTERRUPT, "&Interrupt\tEsc", prompt(ID_INTERRUPT))->Enable(false);
  wxMenu *viewMenu = new wxMenu;
  viewMenu->AppendCheckItem(ID_TOGGLE_TOOLBAR, "&Toolbar", prompt(ID_TOGGLE_TOOLBAR))->Check(true);
  viewMenu->AppendCheckItem(ID_TOGGLE_STATUSBAR, "&Status Bar", prompt(ID_TOGGLE_STATUSBAR))
      ->Check(true);
  wxMenu *help = new wxMenu;
  help->Append(wxID_ABOUT, "&About ZEM...", prompt(wxID_ABOUT));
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
}

void CMainFrame::CreateTools() {
  wxToolBar *tools = CreateToolBar(wxTB_HORIZONTAL | wxTB_TOP);
  auto tool = [tools](int id, const wxArtID &art) {
    const Prompt &p = PromptOf(id);
    tools->AddTool(id, p.tip, wxArtProvider::GetBitmap(art, wxART_TOOLBAR), wxNullBitmap,
                   wxITEM_NORMAL, p.tip, p.help);
  };
  tool(wxID_COPY, wxART_COPY);
  tool(wxID_PASTE, wxART_PASTE);
  tools->AddSeparator();
  tool(wxID_PRINT, wxART_PRINT);
  tool(wxID_ABOUT, wxART_HELP);
  tools->Realize();

  CreateStatusBar(4);
  const int widths[] = {-1, 50, 50, 50};
  GetStatusBar()->SetStatusWidths(4, widths);
  SetStatusText("Ready", 0);
}

void CMainFrame::BindEvents() {
  text->Bind(wxEVT_KEY_DOWN, &CMainFrame::OnKeyDown, this);
  text->Bind(wxEVT_CHAR, &CMainFrame::OnChar, this);
  text->Bind(wxEVT_CONTEXT_MENU, &CMainFrame::OnContextMenu, this);
  text->Bind(wxEVT_RIGHT_DOWN, &CMainFrame::OnRightDown, this);
  text->Bind(wxEVT_MIDDLE_DOWN, &CMainFrame::OnMiddleDown, this);
  text->Bind(wxEVT_LEFT_DOWN, &CMainFrame::OnLeftDown, this);
  // The release too, so the toolkit's own middle-click paste never runs.
  text->Bind(wxEVT_MIDDLE_UP, [](wxMouseEvent &) {});
  Bind(wxEVT_MENU, &CMainFrame::OnCopy, this, wxID_COPY);
  Bind(wxEVT_MENU, &CMainFrame::OnPaste, this, wxID_PASTE);
  Bind(wxEVT_MENU, &CMainFrame::OnOpen, this, wxID_OPEN);
  Bind(wxEVT_MENU, &CMainFrame::OnSave, this, wxID_SAVE);
  Bind(wxEVT_MENU, &CMainFrame::OnPrint, this, wxID_PRINT);
  Bind(wxEVT_MENU, &CMainFrame::OnPrintSetup, this, ID_PRINT_SETUP);
  Bind(wxEVT_MENU, &CMainFrame::OnExit, this, ID_EXIT);
  Bind(wxEVT_MENU, &CMainFrame::OnInterrupt, this, ID_INTERRUPT);
  Bind(wxEVT_MENU, &CMainFrame::OnAbout, this, wxID_ABOUT);
  Bind(wxEVT_MENU, &CMainFrame::OnToggleToolbar, this, ID_TOGGLE_TOOLBAR);
  Bind(wxEVT_MENU, &CMainFrame::OnToggleStatusBar, this, ID_TOGGLE_STATUSBAR);
  Bind(wxEVT_MENU, [](wxCommandEvent &) {}, wxID_NEW);  // Ctrl+N does nothing
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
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

void CMainFrame::SetBusy(bool busy) {
  if (wxMenuBar *bar = GetMenuBar()) bar->Enable(ID_INTERRUPT, busy);
}

void CMainFrame::UpdateIndicators() {
  SetStatusText(wxGetKeyState(WXK_CAPITAL) ? "CAP" : "", 1);
  SetStatusText(wxGetKeyState(WXK_NUMLOCK) ? "NUM" : "", 2);
  SetStatusText(wxGetKeyState(WXK_SCROLL) ? "SCRL" : "", 3);
}

void CMainFrame::OnKeyDown(wxKeyEvent &event) {
  UpdateIndicators();
  const int code = event.GetKeyCode();
  // Alt+letter opens the menus: the toolkit handles it, nothing is typed.
  if (event.AltDown() && !event.ControlDown() && code > 32 && code < 127) {
    event.Skip();
    return;
  }
  // While a statement runs, Esc and Ctrl+Break interrupt it; at the prompt
  // Esc is typed as ever.
  // Ctrl+Pause is Break on X (keysym 0xff6b), which the toolkit may leave
  // without a key code of its own.
  const bool breakKey = event.ControlDown() && (code == WXK_PAUSE || code == WXK_CANCEL ||
                                                event.GetRawKeyCode() == 0xff6b ||
                                                event.GetRawKeyCode() == 0xff13);
  if ((code == WXK_ESCAPE && host.busy) || breakKey) {
    host.Interrupt();
    return;
  }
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
  if (event.AltDown() && !event.ControlDown() && code > 32 && code < 127) {
    event.Skip();  // a menu's mnemonic
    return;
  }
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

void CMainFrame::OnPaste(wxCommandEvent &) { TypeClipboard(false); }

void CMainFrame::OnMiddleDown(wxMouseEvent &) {
  // As a paste of the primary selection; the click neither moves the caret
  // nor inserts anything where it points.
  TypeClipboard(true);
}

void CMainFrame::OnLeftDown(wxMouseEvent &event) {
  // The text control drags a selection away when a press lands on it, and
  // drops it elsewhere in the text. A press therefore first gives up the
  // selection, and then selects afresh as the toolkit has it (a drag from
  // there selects, a double-click takes a word); Shift+click still extends.
  if (!event.ShiftDown()) {
    long from = 0, to = 0;
    text->GetSelection(&from, &to);
    if (from != to) text->SetSelection(to, to);
  }
  event.Skip();
}

void CMainFrame::TypeClipboard(bool primary) {
  wxTheClipboard->UsePrimarySelection(primary);
  if (wxTheClipboard->Open()) {
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
      wxTextDataObject data;
      if (wxTheClipboard->GetData(data)) view->OnEditPaste(data.GetText().utf8_str());
    }
    wxTheClipboard->Close();
  }
  wxTheClipboard->UsePrimarySelection(false);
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
  printout.SetUp(dc);  // the page's size and resolution, as a printer sets them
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
  if (event.IsChecked()) SetStatusText("Ready", 0);
  SendSizeEvent();
}

void CMainFrame::OnClose(wxCloseEvent &) {
  // No question about saving: the console's text is not a document to
  // lose. The command loop sees the request at its next wait for keys.
  host.RequestQuit();
  SaveRecentFiles();
  Hide();
  wxWakeUpIdle();
}

// ---------------------------------------------------------------- SIGTERM

int termPipe[2] = {-1, -1};
volatile sig_atomic_t termRequested = 0;

// The first SIGTERM or SIGHUP asks the frame to close (through the pipe,
// which the event loop watches) and interrupts a running statement at once,
// even one that lets no events through; the second ends the process.
void OnTerm(int sig) {
  if (termRequested) {
    signal(sig, SIG_DFL);
    raise(sig);
    return;
  }
  const int saved = errno;
  termRequested = 1;
  gzemStatus.SetInterrupt();
  char byte = 1;
  [[maybe_unused]] ssize_t n = write(termPipe[1], &byte, 1);
  errno = saved;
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
  if (argc > 1) {
    // The file's text is shown, and the console's output follows it.
    frame->OpenFile(argv[1]);
    frame->View().MarkAtEnd();
  }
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
  static WindowHost *polled = &host;
  gzemStatus.SetPollHook([] { polled->Poll(); });
  CallAfter(&ZemWindowApp::CommandLoop);
  return true;
}

int ZemWindowApp::OnExit() {
  gzemStatus.SetPollHook(nullptr);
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
  } else if (part.StartsWith("clip:")) {
    wxString clip = arg;
    clip.Replace("\\n", "\n");
    if (wxTheClipboard->Open()) {
      wxTheClipboard->SetData(new wxTextDataObject(clip));
      wxTheClipboard->Close();
    }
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
