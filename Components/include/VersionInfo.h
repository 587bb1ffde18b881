// TVersionInfo: the string values of a module file's version information
// (company, description, versions, names, copyright), read from the file on
// disk. In the component framework it is a non-visual component; here it is
// a plain class, so that the components can be used without a window system.
#pragma once

#include <string>

class TVersionInfo {
public:
    // The path of the file whose version information is read.
    std::string FileName;

    // Each reads the value of that name from FileName anew (nothing is cached)
    // and raises EOSError, as GetVersionInfo does, when it cannot.
    std::string GetCompanyName() const { return GetVersionInfo(FileName, "CompanyName"); }
    std::string GetFileDescription() const { return GetVersionInfo(FileName, "FileDescription"); }
    std::string GetFileVersion() const { return GetVersionInfo(FileName, "FileVersion"); }
    std::string GetInternalName() const { return GetVersionInfo(FileName, "InternalName"); }
    std::string GetLegalCopyright() const { return GetVersionInfo(FileName, "LegalCopyright"); }
    std::string GetOriginalFilename() const { return GetVersionInfo(FileName, "OriginalFilename"); }
    std::string GetProductName() const { return GetVersionInfo(FileName, "ProductName"); }
    std::string GetProductVersion() const { return GetVersionInfo(FileName, "ProductVersion"); }

    // The value of the U.S. English, code page 1252 string table
    // ("\StringFileInfo\040904E4\<valueName>") of the file's version
    // information. Raises EOSError from the platform's last error when the
    // file is missing, has no version information, lacks that table or the
    // value.
    static std::string GetVersionInfo(const std::string& fileName, const std::string& valueName);
};
