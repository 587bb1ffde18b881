// The colour summaries: the HTML around a table of colours (the heading with
// the maker's logo, the closing paragraphs for the dealer), the file they are
// written to, and the folder it lies in.
#pragma once

#include <string>
#include <vector>

// Lines of HTML: the document's start, the logo and the heading, the rules.
std::vector<std::string> SummaryHeader();
// Lines of HTML: the three closing paragraphs (the toll-free number of the
// settings in the third) and the document's end.
std::vector<std::string> SummaryFooter();

// The logo's file name, which the heading names without a folder.
inline constexpr const char* summaryLogoName = "krv_system_logo.jpg";

// Where an installation keeps the logo: the standard-library folder (with its
// trailing separator) less its first "Standard Library/", the folder above
// it; unchanged without one.
std::string SummaryLogoFolder(const std::string& standardLibrary);

// This process's private folder of summaries (mode 0700) in the user's cache
// folder, with a trailing separator. It outlives the process, so that the mail
// program and the browser can still read what they were handed. It holds the
// logo: a copy of the installation's, or the library's own picture.
std::string SummaryFolder(const std::string& standardLibrary);

// Removes the folders of summaries that were last written more than a day ago.
void RemoveOldSummaries();

// Writes html whole as folder + "temp.html" (folder ends in a separator),
// first moving an earlier file of that name to "temp.BAK" in the same folder
// when there is none yet; returns the path. Raises when it cannot write.
std::string WriteSummaryFile(const std::string& html, const std::string& folder);
