#include "text/errors.h"

#include <gtest/gtest.h>

#include "document/depthfile.h"

namespace tiefbild::text {
namespace {

// The words after "Error Nummer N, " in the window's messages; the same in both languages.
TEST(ErrorDescription, WordsTheFileErrorsTheDocumentReports) {
    struct Case {
        int number;
        const char* words;
    };
    const Case cases[] = {
        {document::kErrFileNotFound, "File not found"},
        {document::kErrDeviceIo, "Device I/O error"},
        {document::kErrDiskFull, "Disk full"},
        {document::kErrPermissionDenied, "Permission denied"},
        {document::kErrPathFileAccess, "Path/File access error"},
        {document::kErrFileTooLarge, ""},  // always carries its limit, which the window words
        {0, ""},
        {76, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorDescription(c.number), c.words) << c.number;
}

}  // namespace
}  // namespace tiefbild::text
