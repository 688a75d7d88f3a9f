// Fuzz target: the bounded label-file reader in both number forms. The first
// byte gives the number of values the file may validly hold; the rest is
// the file. Whatever is read stays within the bound and keeps a line number
// for every value.
#include "FuzzFiles.h"

#include "io/BoundedRead.h"
#include "io/LabelFileRead.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t maxValues = data[0];
    const std::string path = fuzz::WriteScratch("labels.txt", data + 1, size - 1);
    for (const LabelFile::NumberForm form : {LabelFile::NumberForm::Integer, LabelFile::NumberForm::TruncatedFloat}) {
        LabelFile::Values read;
        std::string why;
        const bool ok = LabelFile::ReadValues(path, form, maxValues, read, why);
        if (ok != (size - 1 <= IO::ByteLimitForValues(maxValues)) || (!ok && why.empty()))
            __builtin_trap();
        if (read.values.size() != read.lines.size())
            __builtin_trap();
        for (std::size_t i = 1; i < read.lines.size(); ++i)
            if (read.lines[i] < read.lines[i - 1] || read.lines[i] < 1)
                __builtin_trap();
        LabelFile::StopReason(read);
    }
    return 0;
}
