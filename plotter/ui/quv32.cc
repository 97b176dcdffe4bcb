// quv32: the plot window for quantal-response traces.
//   quv32 [data file]

#include <clocale>
#include <cstdlib>
#include <new>

#include <wx/app.h>
#include <wx/log.h>

#include "plotter/ui/quvapp.h"
#include "plotter/ui/quvui.h"

namespace {
void OutOfMemory() { wxLogFatalError("Memory Error"); }
}  // namespace

class PlotApp : public wxApp {
 public:
  bool OnInit() override {
    std::set_new_handler(OutOfMemory);
    // The toolkit may switch the process to the desktop's locale; the
    // plotter's numbers always use the C locale's decimal point.
    std::setlocale(LC_NUMERIC, "C");
    QuvUsePostScriptPrinting();
    auto *frame = new MainFrame;
    frame->Show();
    SetTopWindow(frame);
    if (argc >= 2) frame->LoadDataFile(std::string(argv[1].utf8_str()));
    return true;
  }
};

wxIMPLEMENT_APP(PlotApp);
