// The process's diagnostic text: lines that image loading writes about files it could
// not read. Nothing displays them; tests and a debugger read them.
#pragma once

void AppendImageDiagnostic(const char* line);
const char* GetImageDiagnosticText();
void ClearImageDiagnosticText();
