/*
 * Thin commands over the workbench's feature aligner that load data files, align them and save the
 * aligned sets under a prefix, turning each boolean answer of the aligner into a CommandResult.
 * Save first checks that Align produced sets and that a prefix was given, then lets the output
 * guard veto each file, with the aligner's data sources as its inputs.
 */
#include "workbench/FeatureAlignCommands.h"

#include "coseg/FeatureAligner.h"
#include "workbench/OutputGuard.h"

#include <cstdio>

namespace {

CommandResult nothingDone(const std::string& why)
{
    std::printf("  $$ ERROR: %s!\n", why.c_str());
    std::fflush(stdout);
    CommandResult result;
    result.fail(why);
    return result;
}

}  // namespace

CommandResult cmdAlignLoadData(Workbench& wb, const std::vector<std::string>& files)
{
    CommandResult result;
    for (const std::string& file : files)
        if (!file.empty() && !wb.m_featureAligner->loadData(file))
            result.fail("could not load " + file);
    return result;
}

CommandResult cmdAlignFeatures(Workbench& wb)
{
    CommandResult result;
    // The aligner prints why it refused.
    if (!wb.m_featureAligner->align())
        result.fail("nothing to align");
    return result;
}

CommandResult cmdAlignSaveData(Workbench& wb, const std::string& prefix)
{
    const CFeatureAligner& aligner = *wb.m_featureAligner;
    if (aligner.alignedSets().empty())
        return nothingDone("No aligned feature data (run Align first); nothing saved");
    if (prefix.empty())
        return nothingDone("No file name given; nothing saved");
    CommandResult result;
    const std::vector<std::string>& inputs = aligner.dataSources();
    const auto refuse = [&wb, &inputs](const std::string& path) { return OutputGuard::Refuse(wb, path, inputs); };
    if (!aligner.saveData(prefix, refuse))
        result.fail("not every aligned file was written (" + prefix + "_<i>.txt)");
    return result;
}
