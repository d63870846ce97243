// How deep the XML reader of xml_serializer.h nests elements in a text, found without recursion. The reader
// recurses once per nesting level, so a text that nests too deeply must be refused before it is read.
#pragma once

#include <string>

// The deepest element nesting that the XML reader reaches in text: 1 for a lone root element. The text is followed by the reader's own
// lexical rules (names, quoted values, comments, CDATA, processing instructions, DOCTYPE with its bracketed
// subset, a text ending at its first NUL), up to the point where the reader would give up on it. Counting
// stops as soon as the nesting passes limit: the result is then above limit.
int XmlNestingDepth(const std::string& text, int limit);
