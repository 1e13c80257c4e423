// Checks a translated text before it is used as a printf format: a translator's text
// whose conversions differ from the built-in text's would read arguments that are not
// there, or read them as the wrong type.
#pragma once

// 1 when `text` has the same conversions as `reference`, in the same order and each
// taking the same kind of argument ("%d" and "%i" match, "%s" and "%d" do not;
// a "*" width or precision counts as an int argument, "%%" takes none). A text with
// "%n", a positional argument or an incomplete or unknown conversion never matches.
int FormatConversionsMatch(const char* text, const char* reference);
