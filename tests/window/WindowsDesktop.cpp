// windows-desktop: what a Windows user does outside the program, for the
// real-window check under wine (scripts/check-windows-window.sh).
//
//   windows-desktop decimal SYMBOL  sets the decimal symbol of the regional
//                                   settings (sDecimal) and tells every
//                                   window so, as the Control Panel does
//   windows-desktop clipboard FILE  writes the clipboard's text to FILE,
//                                   UTF-8
//
// Exits 0 when done, 1 with a message otherwise, 2 on wrong arguments.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

int Fail(const char* what) {
  std::fprintf(stderr, "windows-desktop: %s (error %lu)\n", what, GetLastError());
  return 1;
}

int SetDecimal(const wchar_t* symbol) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\International", 0, KEY_SET_VALUE, &key) !=
      ERROR_SUCCESS) {
    return Fail("cannot open HKCU\\Control Panel\\International");
  }
  const auto bytes = static_cast<DWORD>((std::wcslen(symbol) + 1) * sizeof(wchar_t));
  const LSTATUS status =
      RegSetValueExW(key, L"sDecimal", 0, REG_SZ, reinterpret_cast<const BYTE*>(symbol), bytes);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return Fail("cannot set sDecimal");
  DWORD_PTR result = 0;
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"),
                      SMTO_ABORTIFHUNG, 5000, &result);
  return 0;
}

int SaveClipboard(const wchar_t* file) {
  std::wstring text;
  bool opened = false;
  for (int attempt = 0; attempt < 50 && !opened; ++attempt) {
    opened = OpenClipboard(nullptr) != 0;
    if (!opened) Sleep(100);
  }
  if (!opened) return Fail("cannot open the clipboard");
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  if (text.empty()) return Fail("the clipboard holds no text");
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                      nullptr, nullptr);
  FILE* out = _wfopen(file, L"wb");
  if (out == nullptr) return Fail("cannot write the file");
  const bool written = std::fwrite(utf8.data(), 1, utf8.size(), out) == utf8.size();
  return std::fclose(out) == 0 && written ? 0 : Fail("cannot write the file");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wcscmp(argv[1], L"decimal") == 0) return SetDecimal(argv[2]);
  if (argc == 3 && std::wcscmp(argv[1], L"clipboard") == 0) return SaveClipboard(argv[2]);
  std::fputs("usage: windows-desktop decimal SYMBOL | clipboard FILE\n", stderr);
  return 2;
}
