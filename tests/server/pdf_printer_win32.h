// The real print queue of the Win32 tests: the system's default printer "PlatewellPDF",
// whose spooler writes each job as a PDF file into the folder named by
// PLATEWELL_PRINT_OUT. A test prints, waits for the job's file and keeps it under a
// name of its own; a host script reads the kept files with the PDF tools afterwards.
#pragma once

#include <windows.h>

#include <winspool.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

constexpr char kPdfQueueName[] = "PlatewellPDF";

// The queue's output folder; empty when the run prepared no queue.
inline std::string PdfOutputFolder() {
  const char* folder = std::getenv("PLATEWELL_PRINT_OUT");
  return folder ? folder : "";
}

// The names of the PDF files in the output folder.
inline std::set<std::string> PdfFilesNow() {
  std::set<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((PdfOutputFolder() + "\\*.pdf").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    names.insert(found.cFileName);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return names;
}

// True when `path` is a whole PDF file: its header, and its end marker near the end.
inline bool IsWholePdf(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  char head[5] = {};
  const bool header = std::fread(head, 1, 5, file) == 5 && std::memcmp(head, "%PDF-", 5) == 0;
  char tail[64] = {};
  size_t got = 0;
  if (header && std::fseek(file, -static_cast<long>(sizeof tail), SEEK_END) == 0) got = std::fread(tail, 1, sizeof tail, file);
  std::fclose(file);
  return header && std::string(tail, got).find("%%EOF") != std::string::npos;
}

// Waits up to `seconds` for a whole PDF file that was not in `before`; its name, or
// empty when none came.
inline std::string WaitForNewPdf(const std::set<std::string>& before, int seconds) {
  for (int tick = 0; tick < seconds * 5; ++tick) {
    for (const std::string& name : PdfFilesNow())
      if (!before.count(name) && IsWholePdf(PdfOutputFolder() + "\\" + name)) return name;
    Sleep(200);
  }
  return "";
}

// Renames the queue's file `name` to `kept` (".pdf" added) for the host's checks.
inline bool KeepPdfAs(const std::string& name, const std::string& kept) {
  const std::string folder = PdfOutputFolder();
  const std::string target = folder + "\\" + kept + ".pdf";
  DeleteFileA(target.c_str());
  return MoveFileA((folder + "\\" + name).c_str(), target.c_str()) != 0;
}

// Writes `text` into the output folder as `name`, a note for the host's checks.
inline bool WritePdfNote(const std::string& name, const std::string& text) {
  FILE* file = std::fopen((PdfOutputFolder() + "\\" + name).c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

// The system's default printer by name.
inline std::string DefaultPrinterName() {
  char name[256] = {};
  DWORD size = sizeof name;
  return GetDefaultPrinterA(name, &size) ? name : "";
}
