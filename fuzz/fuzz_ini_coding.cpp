// INI values are outside input: any bytes, any length. Codes and decodes them with
// exactly the room the coder promises and checks the results stay inside it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/ini_coding.h"
#include "base/ini_text.h"
#include "tests/support/fake_ini_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back('\0');
  const size_t length = std::strlen(text.data());

  std::vector<char> coded(IniValueRoom(length));
  const size_t codedLength = EncodeIniText(text.data(), length, coded.data(), coded.size());
  if (codedLength > 2 * length || coded[codedLength] != '\0') std::abort();
  const size_t protectedLength = ProtectIniValue(coded.data(), coded.size());
  if (protectedLength > codedLength + 2 || std::strlen(coded.data()) != protectedLength) std::abort();

  // Decoding never grows the text.
  std::vector<char> decoded(text);
  if (DecodeIniText(decoded.data()) > length) std::abort();

  // A short room cuts, never overruns.
  char small[7];
  if (EncodeIniText(text.data(), length, small, size % sizeof small) >= sizeof small) std::abort();

  // The whole write and read-back path over a store that trims like the platform.
  FakeIniStore store;
  WriteIniTextTo(store, "S", "K", text.data(), size % 2 == 0);
  char back[kIniTextRoom];
  ReadIniTextFrom(store, "S", "K", "", back, sizeof back, size % 3 == 0);
  if (std::strlen(back) >= sizeof back) std::abort();
  return 0;
}
