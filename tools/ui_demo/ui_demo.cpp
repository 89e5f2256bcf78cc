// A sample window of the widget toolkit on the Win32 backend, for looking at (and
// taking screenshots of, scripts/screenshot.sh): every control kind, English or
// Chinese texts, an animated picture and coloured message lines.
//
//   velmora_ui_demo.exe [--lang en|zh] [--dialog] [--modal]
//   --dialog: a message box over the window; --modal: a modal dialog of the toolkit.
#include "platform/win32/win32_api.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/win32/system/win32_clock.h"
#include "ui/dialog.h"
#include "ui/controls/grid.h"
#include "ui/toolkit.h"
#include "ui/controls/tree.h"
#include "ui/win32/win32_backend.h"
#include "ui/window.h"

namespace {

using namespace velmora;
using namespace velmora::ui;

// One language's texts. `lines` are the three message lines, and `tree` holds two root nodes plus
// a child placed under the first.
struct Texts {
  const char* title;
  const char* heading;
  const char* usb;
  const char* net;
  const char* all;
  const char* model;
  const char* port;
  const char* next;
  const char* cancel;
  const char* lines[3];
  const char* tree[3];
};

const Texts kEnglish{"Velmora printer setup", "Choose how the printer is connected", "USB", "Network",
                     "List all printers", "Model", "Port", "Next", "Cancel",
                     {"Looking for printers...", "Found VL-430T on USB001", "The driver is not signed"},
                     {"USB printers", "Network printers", "VL-430T"}};
// The same fields as kEnglish, written as UTF-8 byte escapes.
const Texts kChinese{"Velmora \xE6\x89\x93\xE5\x8D\xB0\xE6\x9C\xBA\xE5\xAE\x89\xE8\xA3\x85",
                     "\xE9\x80\x89\xE6\x8B\xA9\xE6\x89\x93\xE5\x8D\xB0\xE6\x9C\xBA\xE7\x9A\x84\xE8\xBF\x9E\xE6\x8E\xA5"
                     "\xE6\x96\xB9\xE5\xBC\x8F",
                     "USB", "\xE7\xBD\x91\xE7\xBB\x9C", "\xE5\x88\x97\xE5\x87\xBA\xE6\x89\x80\xE6\x9C\x89\xE6\x89\x93"
                     "\xE5\x8D\xB0\xE6\x9C\xBA",
                     "\xE5\x9E\x8B\xE5\x8F\xB7", "\xE7\xAB\xAF\xE5\x8F\xA3", "\xE4\xB8\x8B\xE4\xB8\x80\xE6\xAD\xA5",
                     "\xE5\x8F\x96\xE6\xB6\x88",
                     {"\xE6\xAD\xA3\xE5\x9C\xA8\xE6\x9F\xA5\xE6\x89\xBE\xE6\x89\x93\xE5\x8D\xB0\xE6\x9C\xBA...",
                      "\xE5\x9C\xA8 USB001 \xE4\xB8\x8A\xE6\x89\xBE\xE5\x88\xB0 VL-430T",
                      "\xE9\xA9\xB1\xE5\x8A\xA8\xE7\xA8\x8B\xE5\xBA\x8F\xE6\x9C\xAA\xE7\xAD\xBE\xE5\x90\x8D"},
                     {"USB \xE6\x89\x93\xE5\x8D\xB0\xE6\x9C\xBA", "\xE7\xBD\x91\xE7\xBB\x9C\xE6\x89\x93\xE5\x8D\xB0\xE6\x9C\xBA",
                      "VL-430T"}};

// An n x n 32-bit top-down BMP with its headers written and its pixels zero.
std::vector<uint8_t> BlankBitmap(int n) {
  // 54 header bytes (a 14-byte file header and a 40-byte info header) plus 4 bytes a pixel: n = 24
  // gives 54 + 2304 = 2358 bytes.
  std::vector<uint8_t> b(54 + static_cast<size_t>(n) * n * 4, 0);
  // Writes v little-endian, the byte order BMP headers use.
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<uint32_t>(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<uint32_t>(n));
  // A negative height marks the rows as stored top-down, so row 0 is the top line.
  put32(22, static_cast<uint32_t>(-n));
  // One plane at offset 26 and 32 bits per pixel at offset 28.
  b[26] = 1;
  b[28] = 32;
  return b;
}

// A 24 x 24 frame of the loading picture as a 32-bit BMP: a ring of eight dots, one
// of them dark.
std::vector<uint8_t> SpinnerFrame(int lit) {
  const int n = 24;
  std::vector<uint8_t> b = BlankBitmap(n);
  for (size_t at = 54; at < b.size(); ++at) b[at] = 0xFF;  // white, opaque
  // Eight dot centres on a ring around (12,12), in clockwise order from the top.
  static const int kDots[8][2] = {{12, 3}, {18, 6}, {21, 12}, {18, 18}, {12, 21}, {6, 18}, {3, 12}, {6, 6}};
  for (int d = 0; d < 8; ++d) {
    // The dot at index `lit` is darker than the rest, so stepping `lit` moves the dark dot around
    // the ring.
    uint8_t shade = d == lit ? 0x40 : 0xC0;
    for (int y = -2; y <= 2; ++y) {
      for (int x = -2; x <= 2; ++x) {
        // Keeps offsets with x² + y² ≤ 5, a 5×5 square without its four corners: 21 pixels a dot.
        if (x * x + y * y > 5) continue;
        // Dot 0 at (12,3) with y = -2, x = 0 lands at 54 + (1·24 + 12)·4 = 198.
        size_t at = 54 + static_cast<size_t>(((kDots[d][1] + y) * n + kDots[d][0] + x) * 4);
        // Pixel bytes are blue, green, red and alpha in that order.
        b[at] = 0xD0;
        b[at + 1] = shade;
        b[at + 2] = shade / 2;
        b[at + 3] = 0xFF;
      }
    }
  }
  return b;
}

// A 36 x 36 title-bar button image as a 32-bit BMP: a white cross or dash on the
// bar's blue (a lighter blue when hot).
std::vector<uint8_t> TitleButton(bool cross, bool hot) {
  const int n = 36;
  std::vector<uint8_t> b = BlankBitmap(n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // The cross is two diagonals, each two pixels thick (x−y of 0 or 1, x+y of 35 or 36), inside
      // the 12..23 square. The dash is rows 18 and 19.
      bool ink = cross ? (x >= 12 && x < 24 && (x - y == 0 || x - y == 1 || x + y == 35 || x + y == 36) && y >= 12 && y < 24)
                       : (y >= 18 && y < 20 && x >= 12 && x < 24);
      size_t at = 54 + static_cast<size_t>((y * n + x) * 4);
      // Colours are written as 0xAARRGGBB, so the little-endian bytes land as B, G, R, A;
      // 0xFF2B5797 is the bar's #FF2B5797.
      uint32_t c = ink ? 0xFFFFFFFF : (hot ? 0xFF4A86D0 : 0xFF2B5797);
      for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(c >> (8 * i));
    }
  }
  return b;
}

std::string Layout(const Texts& t) {
  std::string frames;
  // Builds "images/Loading/1.bmp;...;8.bmp", the names wWinMain registers the spinner frames
  // under.
  for (int i = 0; i < 8; ++i) frames += (i ? ";" : "") + std::string("images/Loading/") + std::to_string(i + 1) + ".bmp";
  // The texts are inserted into the XML as they are, without escaping.
  return std::string(R"(<Window size="560,520" caption="0,0,0,36" title=")") + t.title + R"(">
  <Font id="0" name="Segoe UI" size="13" default="true"/>
  <Font id="1" name="Segoe UI" size="16" bold="true"/>
  <VerticalLayout name="root" bkcolor="#FFFFFFFF">
    <HorizontalLayout height="36" bkcolor="#FF2B5797" inset="10,0,0,0">
      <Label name="label_title" text=")" + t.title + R"(" textcolor="#FFFFFFFF" font="1"/>
      <Button name="windowminbtn" width="36" normalimage="images/min.bmp" hotimage="images/min_hot.bmp"/>
      <Button name="windowclosebtn" width="36" normalimage="file='images/close.bmp'" hotimage="images/close_hot.bmp"/>
    </HorizontalLayout>
    <VerticalLayout inset="14,10,14,10" childpadding="6">
      <HorizontalLayout height="28" childpadding="8">
        <Label name="label_heading" text=")" + t.heading + R"("/>
        <AnimPicture name="loading" width="28" frames=")" + frames + R"(" framedelay="120" autoplay="true"/>
      </HorizontalLayout>
      <HorizontalLayout height="24" childpadding="8">
        <Option name="opt_usb" text=")" + t.usb + R"(" group="port" selected="true" width="110"/>
        <Option name="opt_net" text=")" + t.net + R"(" group="port" width="110"/>
        <CheckBox name="chk_all" text=")" + t.all + R"("/>
      </HorizontalLayout>
      <HorizontalLayout height="24" childpadding="8">
        <Label text=")" + t.model + R"(" width="60"/>
        <Combo name="cb_model" width="160"><ComboItem text="VL-430T" selected="true"/><ComboItem text="VL-200"/></Combo>
        <Label text=")" + t.port + R"(" width="40"/>
        <IPAddress name="text_ip" width="150" text="192.168.1.20"/>
        <Edit name="text_port" numberonly="true" text="9100"/>
      </HorizontalLayout>
      <Grid name="grid_printers" height="110">
        <Column text="" width="28" celltype="checkbox"/>
        <Column text=")" + t.model + R"(" width="140"/>
        <Column text=")" + t.port + R"("/>
      </Grid>
      <HorizontalLayout height="90" childpadding="8">
        <TreeView name="tree_devices" width="200"/>
        <RichEdit name="text_msg"/>
      </HorizontalLayout>
      <Progress name="progress" height="14" min="0" max="100" value="40"/>
      <HorizontalLayout height="30" childpadding="8">
        <Control/>
        <Button name="btn_cancel" text=")" + t.cancel + R"(" width="96"/>
        <Button name="btn_next" text=")" + t.next + R"(" width="96"/>
      </HorizontalLayout>
    </VerticalLayout>
  </VerticalLayout>
</Window>)";
}

class DemoFrame : public Window {
 protected:
  void OnNotify(const Notify& n) override {
    // Next closes the window with 1 and Cancel with 2.
    if (n.kind == NotifyKind::Click && (n.SenderIs("btn_cancel") || n.SenderIs("btn_next"))) Close(n.SenderIs("btn_next") ? 1 : 2);
  }
  // Posting quit when the frame is finally gone is what makes toolkit.Run return.
  void OnFinalMessage() override { GetToolkit()->PostQuit(0); }
};

class OkDialog : public Dialog {
 protected:
  void OnNotify(const Notify& n) override {
    // Only btn_ok ends the dialog, with 1.
    if (n.kind == NotifyKind::Click && n.SenderIs("btn_ok")) EndModal(1);
  }
};

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  const Texts* t = &kEnglish;
  bool dialog = false;
  bool modal = false;
  for (int i = 1; i < argc; ++i) {
    std::wstring a = argv[i];
    // Only "--lang zh" switches to Chinese; any other value, or a missing one, keeps English.
    if (a == L"--lang" && i + 1 < argc && std::wstring(argv[i + 1]) == L"zh") t = &kChinese;
    if (a == L"--dialog") dialog = true;
    if (a == L"--modal") modal = true;
  }
  // The flags were read into locals beforehand, so the argument array can be freed here.
  LocalFree(argv);

  platform::win32::Win32Clock clock;
  platform::Platform p;
  p.clock = &clock;
  // Installs a platform whose only service is the clock.
  platform::Install(p);

  win32::Win32Backend backend;
  // Exits with 3 when the backend cannot be used and with 2 when the layout fails to create.
  if (!backend.IsUsable()) return 3;
  Toolkit toolkit(backend);
  auto res = std::make_shared<MemoryResourceSource>();
  // Every image the layout refers to is registered before Create loads Demo.xml.
  for (int i = 0; i < 8; ++i) res->AddBytes("images/Loading/" + std::to_string(i + 1) + ".bmp", SpinnerFrame(i));
  res->AddBytes("images/min.bmp", TitleButton(false, false));
  res->AddBytes("images/min_hot.bmp", TitleButton(false, true));
  res->AddBytes("images/close.bmp", TitleButton(true, false));
  res->AddBytes("images/close_hot.bmp", TitleButton(true, true));
  res->Add("Demo.xml", Layout(*t));
  toolkit.SetResourceSource(res);

  DemoFrame frame;
  frame.SetWindowClassName("VelmoraDemo");
  if (!frame.Create("Demo.xml")) return 2;
  auto* grid = frame.Find<Grid>("grid_printers");
  const char* rows[][2] = {{"VL-430T", "USB001"}, {"VL-200", "192.168.1.20:9100"}, {"VL-80", "COM1:"}};
  for (auto& r : rows) {
    int row = grid->AppendRow();
    grid->SetCellText(row, 1, r[0]);
    grid->SetCellText(row, 2, r[1]);
  }
  // Marks a row's checkbox column, column 0 in the layout.
  grid->SetCellChecked(1, 0, true);
  grid->SetCellColor(3, 2, 0xFFC00000);
  grid->SelectRow(2);
  auto* tree = frame.Find<TreeView>("tree_devices");
  TreeNode* usb = tree->AddNode(nullptr, t->tree[0]);
  // The model node is a child of the first root.
  tree->AddNode(usb, t->tree[2]);
  tree->AddNode(nullptr, t->tree[1]);
  auto* msg = frame.Find<RichEdit>("text_msg");
  // Each line but the last ends in CRLF, and each is appended with its own colour.
  msg->AppendText(std::string(t->lines[0]) + "\r\n", 0x00000000);
  msg->AppendText(std::string(t->lines[1]) + "\r\n", 0x00008000);
  msg->AppendText(t->lines[2], 0x000000FF);
  frame.CenterWindow();
  frame.Show();
  if (dialog) {
    // The task is queued for the frame's window, so the message box appears over the shown frame.
    toolkit.PostTask(frame.Handle(), [&](Window& w) {
      toolkit.MessageBox(&w, t->lines[1], t->title, 0x40);
    });
  }
  if (modal) {
    // The dialog's layout is added to the same resource source before dlg.Create reads it.
    res->Add("DlgQuestion.xml", std::string(R"(<Window size="300,110" caption="0,0,0,30" title=")") + t->title + R"(">
      <Font id="0" name="Segoe UI" size="13" default="true"/>
      <VerticalLayout bkcolor="#FFFFFFFF" inset="12,12,12,12" childpadding="10">
        <Label text=")" + t->lines[2] + R"("/>
        <HorizontalLayout height="28"><Control/><Button name="btn_ok" text="OK" width="80"/></HorizontalLayout>
      </VerticalLayout></Window>)");
    OkDialog dlg;
    if (dlg.Create("DlgQuestion.xml", &frame)) {
      dlg.CenterWindow();
      dlg.ShowModal(&frame);
    }
  }
  // Runs until OnFinalMessage posts quit, and returns the code that PostQuit was given.
  return toolkit.Run();
}
