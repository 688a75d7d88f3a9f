// Batch steps of the "Others" tab's axis block: Change Axis and Change
// Orient on the current model.
#include "batch/CommandGroups.h"

#include "workbench/LocalShapeCommands.h"

namespace {

using Files = std::vector<std::string>;

// Same helper as in FeatureSteps: the default is stored as the text "1" or "0".
OptionSpec flag(const std::string& name, bool on, const std::string& help)
{
    return {name, OptionSpec::Kind::Flag, on ? "1" : "0", {}, help};
}

// A combo box of axes; `items` in the panel's order.
OptionSpec axisChoice(const std::string& name, Axis initial, std::vector<std::string> items, const std::string& help)
{
    // The default text is AxisName of the initial axis; `items` keep the caller's order, so "to"
    // and "direction-axis" list Y, Z, X while "from" lists X, Y, Z.
    return {name, OptionSpec::Kind::Value, AxisName(initial), std::move(items), help};
}

}  // namespace

// Two steps on the current model, neither taking FILE arguments.
std::vector<BatchCommand> LocalShapeSteps()
{
    std::vector<BatchCommand> steps;
    const ChangeAxisOptions defaults;

    // Every option's default comes from a default-constructed ChangeAxisOptions, as the panel's
    // check boxes and combo boxes do.
    steps.push_back(
        {"change-axis", "Others > Change Axis",
         {flag("change-axis", defaults.changeAxis, "swap two coordinates of every vertex (\"Change Axis\")"),
          axisChoice("from", defaults.from, {"X", "Y", "Z"}, "first axis of the swap (\"From\")"),
          axisChoice("to", defaults.to, {"Y", "Z", "X"}, "second axis of the swap (\"To\")"),
          flag("change-direction", defaults.changeDirection,
               "negate one coordinate of every vertex (\"Change Direction\")"),
          axisChoice("direction-axis", defaults.directionAxis, {"Y", "Z", "X"}, "the coordinate to negate")},
         FileArity::None, "",
         [](Workbench& wb, const StepOptions& o, const Files&) -> CommandResult {
             // Both flags and all three axes are read every time; which of the swap and the
             // negation take effect is left to cmdChangeAxis.
             ChangeAxisOptions options;
             options.changeAxis = o.flag("change-axis");
             options.from = ParseAxis(o.value("from"));
             options.to = ParseAxis(o.value("to"));
             options.changeDirection = o.flag("change-direction");
             options.directionAxis = ParseAxis(o.value("direction-axis"));
             return cmdChangeAxis(wb, options);
         }});

    // No options: the orientation change needs nothing besides the current model.
    steps.push_back({"change-orient", "Others > Change Orient", {}, FileArity::None, "",
                     [](Workbench& wb, const StepOptions&, const Files&) -> CommandResult {
                         return cmdChangeOrient(wb);
                     }});
    return steps;
}
