/*
 * Turns Python objects into checked engine vectors and engine results back into new arrays. Each
 * Checked* entry point coerces with AsArray, checks the shape with CheckRows or CheckLength, then
 * checks the dtype. Integer data passes through WholeNumbers, which widens to long long and
 * range-checks before narrowing to int. FloatArray, IntArray and FloatMatrix copy results into
 * freshly allocated contiguous arrays.
 */
#include "python/ArrayConvert.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace py = pybind11;

namespace PyArrays {

namespace {

// Mirrors Python's tuple text: "(5,)" for 1-D, "(4, 3)" for 2-D, "()" for 0-D.
std::string ShapeText(const py::array& array)
{
    std::string text = "(";
    for (py::ssize_t d = 0; d < array.ndim(); ++d)
        text += (d ? ", " : "") + std::to_string(array.shape(d));
    return text + (array.ndim() == 1 ? ",)" : ")");
}

// The object as an array, for shape checks.
py::array AsArray(const py::object& object, const std::string& what)
{
    if (object.is_none())
        throw py::value_error(what + " is None; an array is needed");
    // ensure yields a null handle instead of raising when the object cannot be converted, so the
    // test below turns that into a ValueError naming the argument.
    py::array array = py::array::ensure(object);
    if (!array)
        throw py::value_error(what + " cannot be read as an array");
    return array;
}

void CheckNumeric(const py::array& array, const std::string& what)
{
    // Only signed, unsigned and floating dtypes pass; booleans, complex numbers, strings and
    // object arrays are rejected here.
    const char kind = array.dtype().kind();
    if (kind != 'i' && kind != 'u' && kind != 'f')
        throw py::value_error(what + " must hold numbers (got dtype " + std::string(py::str(array.dtype())) + ")");
}

// Whole numbers of an N x width (width 0: 1-D) array, checked against
// lowest..highest.
std::string EntryName(const py::array& array, std::size_t i)
{
    // In 2-D the flat index is mapped back to its row, e.g. flat index 7 of an M x 3 array is row
    // 2.
    if (array.ndim() == 2)
        return "row " + std::to_string(i / static_cast<std::size_t>(array.shape(1)));
    return "entry " + std::to_string(i);
}

std::vector<long long> WholeNumbers(const py::array& array, const std::string& what, long long lowest,
                                    long long highest)
{
    CheckNumeric(array, what);
    std::vector<long long> out(static_cast<std::size_t>(array.size()));
    const char kind = array.dtype().kind();
    // Float input is checked value by value: NaN, infinity and fractions such as 2.5 are rejected,
    // and the range test comes before the cast to long long so the cast never overflows.
    if (kind == 'f') {
        const auto doubles = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(array);
        const double* d = doubles.data();
        for (std::size_t i = 0; i < out.size(); ++i) {
            if (!std::isfinite(d[i]) || d[i] != std::floor(d[i]))
                throw py::value_error(what + " must hold whole numbers; " + EntryName(array, i) + " holds " +
                                      std::string(py::str(py::float_(d[i]))));
            if (d[i] < static_cast<double>(lowest) || d[i] > static_cast<double>(highest))
                throw py::value_error(what + ": " + EntryName(array, i) + " holds " +
                                      std::string(py::str(py::float_(d[i]))) + ", outside " +
                                      std::to_string(lowest) + ".." + std::to_string(highest));
            out[i] = static_cast<long long>(d[i]);
        }
        return out;
    }
    // A uint64 forced into long long would wrap; values above LLONG_MAX are clamped instead, which
    // still fails the range check below for the int bounds the callers pass.
    if (kind == 'u' && array.itemsize() == 8) {
        const auto values = py::array_t<unsigned long long, py::array::c_style | py::array::forcecast>::ensure(array);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = values.data()[i] > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX
                                                                                     : static_cast<long long>(values.data()[i]);
    } else {
        // Every other integer dtype widens to long long without loss; the C-contiguous forcecast
        // copy makes a flat memcpy of size() elements exact.
        const auto values = py::array_t<long long, py::array::c_style | py::array::forcecast>::ensure(array);
        std::memcpy(out.data(), values.data(), out.size() * sizeof(long long));
    }
    // Checked after widening, so narrowing to int in the callers cannot change a value.
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i] < lowest || out[i] > highest)
            throw py::value_error(what + ": " + EntryName(array, i) + " holds " + std::to_string(out[i]) +
                                  ", outside " + std::to_string(lowest) + ".." + std::to_string(highest));
    return out;
}

void CheckRows(const py::array& array, const std::string& what, const std::string& expected)
{
    // The shape is checked before emptiness, so a 0 x 3 array reports "is empty" while a 0 x 2
    // array reports the shape.
    if (array.ndim() != 2 || array.shape(1) != 3)
        throw py::value_error(what + " must be an " + expected + " x 3 array (got shape " + ShapeText(array) + ")");
    if (array.shape(0) < 1)
        throw py::value_error(what + " is empty");
    // Keeps rows * 3, the number of stored values, within int.
    if (array.shape(0) > INT_MAX / 3)
        throw py::value_error(what + " has more rows than a mesh can hold");
}

void CheckLength(const py::array& array, py::ssize_t count, const std::string& what)
{
    // Also rejects 0-D and 2-D input, e.g. shape (1, N) for a vector of N values.
    if (array.ndim() != 1 || array.shape(0) != count)
        throw py::value_error(what + " must be a 1-D array of " + std::to_string(count) + " values (got shape " +
                              ShapeText(array) + ")");
}

}  // namespace

Positions CheckedPositions(const py::object& vertices)
{
    const py::array array = AsArray(vertices, "vertices");
    CheckRows(array, "vertices", "N");
    CheckNumeric(array, "vertices");
    // The values are read as doubles, then narrowed to float32; a double beyond float range
    // becomes infinite and is rejected below.
    const auto doubles = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(array);
    Positions positions;
    positions.count = static_cast<int>(array.shape(0));
    positions.values.resize(static_cast<std::size_t>(array.size()));
    for (std::size_t i = 0; i < positions.values.size(); ++i) {
        const float v = static_cast<float>(doubles.data()[i]);
        if (!std::isfinite(v))
            throw py::value_error("vertices: vertex " + std::to_string(i / 3) + " has a coordinate that is not a "
                                  "finite float32 number (" + std::string(py::str(py::float_(doubles.data()[i]))) + ")");
        positions.values[i] = v;
    }
    return positions;
}

Corners CheckedCorners(const py::object& faces, int nVertices)
{
    const py::array array = AsArray(faces, "faces");
    CheckRows(array, "faces", "M");
    // With nVertices vertices the valid corners are 0..nVertices-1; the range check has already
    // confirmed each value fits in int.
    const std::vector<long long> whole = WholeNumbers(array, "faces", 0, nVertices - 1);
    Corners corners;
    corners.count = static_cast<int>(array.shape(0));
    corners.values.assign(whole.begin(), whole.end());
    return corners;
}

std::vector<int> CheckedLabels(const py::object& labels, int count, const std::string& what, int lowest,
                               int highest)
{
    const py::array array = AsArray(labels, what);
    CheckLength(array, count, what);
    const std::vector<long long> whole = WholeNumbers(array, what, lowest, highest);
    return std::vector<int>(whole.begin(), whole.end());
}

std::vector<float> CheckedValues(const py::object& values, int count, const std::string& what)
{
    const py::array array = AsArray(values, what);
    CheckLength(array, count, what);
    CheckNumeric(array, what);
    // NaN and infinity are not rejected here, unlike positions.
    const auto floats = py::array_t<float, py::array::c_style | py::array::forcecast>::ensure(array);
    return std::vector<float>(floats.data(), floats.data() + floats.size());
}

std::vector<int> CheckedIndices(const py::object& indices, int count, const std::string& what)
{
    py::array array = AsArray(indices, what);
    // A scalar, e.g. sources=5, becomes the 1-element array [5], so one index and an array share
    // the same path.
    if (array.ndim() == 0)
        array = array.attr("reshape")(1);
    if (array.ndim() != 1 || array.shape(0) < 1)
        throw py::value_error(what + " must be one index or a non-empty 1-D array of indices (got shape " +
                              ShapeText(array) + ")");
    const std::vector<long long> whole = WholeNumbers(array, what, 0, count - 1);
    return std::vector<int>(whole.begin(), whole.end());
}

py::array_t<float> FloatArray(const std::vector<float>& values)
{
    // One flat copy into a new 1-D array of the same length.
    py::array_t<float> array(static_cast<py::ssize_t>(values.size()));
    std::memcpy(array.mutable_data(), values.data(), values.size() * sizeof(float));
    return array;
}

py::array_t<int> IntArray(const std::vector<int>& values)
{
    py::array_t<int> array(static_cast<py::ssize_t>(values.size()));
    std::memcpy(array.mutable_data(), values.data(), values.size() * sizeof(int));
    return array;
}

py::array_t<float> FloatMatrix(const std::vector<std::vector<float>>& rows, std::size_t width)
{
    py::array_t<float> array({static_cast<py::ssize_t>(rows.size()), static_cast<py::ssize_t>(width)});
    float* out = array.mutable_data();
    for (const std::vector<float>& row : rows) {
        // Each row's length is checked before its copy, so a short or long row can never make
        // memcpy read past it or write past the allocated rows x width block.
        if (row.size() != width)
            throw std::logic_error("a result row has " + std::to_string(row.size()) + " values, not " +
                                   std::to_string(width));
        std::memcpy(out, row.data(), width * sizeof(float));
        out += width;
    }
    return array;
}

}  // namespace PyArrays
