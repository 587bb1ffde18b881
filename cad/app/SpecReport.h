// SPECREPORT: the finishes of the current space as a specification table in
// the word processor, one row per distinct tag, filled under the progress
// window and shown to the user at the end.
#pragma once

#include "afxstr.h"
#include "win32/WinDef.h"

#include <map>
#include <string>
#include <vector>

class COleDispatchDriver;

inline constexpr UINT IDS_TABLE_CREATION_ERROR = 101;

// What one surface marker or plan slot gives its tag's row.
struct ReportHit {
    CString material;
    CString code;
    CString description;
};

// The tags of the current space in ascending byte order, each with its hits
// in the order met (the space's order, and slot order within a plan symbol).
using ReportFinishes = std::map<std::string, std::vector<ReportHit>>;

// The report template beside the module the loader entry names; beside this
// module without the entry.
void ReportTemplatePath(CString& path);

// The finishes of the current space with a tag; false, with the reason on
// the command line, when the space cannot be iterated.
bool CollectReportFinishes(ReportFinishes& finishes);

// Fills row of the report table with one hit: the first hit of the row
// gives the material, the labels and the code; every hit its description.
void WriteReportRow(const COleDispatchDriver& table, int row, bool& firstHit, const CString& material,
                    const CString& code, const CString& description);

void SpecReport();
