#pragma once
// Checked conversions between Python array-likes and the engine's vectors,
// and the result arrays the module returns. Every check raises ValueError
// with a message naming the argument; no input can make the engine index
// outside its arrays. Called with the GIL held.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>
#include <vector>

namespace PyArrays {

struct Positions {
    std::vector<float> values;  // x, y, z per vertex
    int count = 0;
};
struct Corners {
    std::vector<int> values;  // three vertex indices per triangle
    int count = 0;
};

// An N x 3 array of finite numbers, N >= 1 (stored as float32; a value
// beyond float range is not finite).
Positions CheckedPositions(const pybind11::object& vertices);
// An M x 3 array of integers in 0..nVertices-1, M >= 1.
Corners CheckedCorners(const pybind11::object& faces, int nVertices);

// A 1-D array of `count` whole numbers (integer dtype, or floats holding
// whole numbers, as np.loadtxt reads a label file), each in lowest..highest.
std::vector<int> CheckedLabels(const pybind11::object& labels, int count, const std::string& what, int lowest,
                               int highest);
// A 1-D array of `count` real numbers, as float32 (NaN and infinity pass:
// the engine sorts them into the end bins).
std::vector<float> CheckedValues(const pybind11::object& values, int count, const std::string& what);
// One index or a 1-D array of indices, each in 0..count-1, at least one.
std::vector<int> CheckedIndices(const pybind11::object& indices, int count, const std::string& what);

// Result arrays (new, owned by Python).
pybind11::array_t<float> FloatArray(const std::vector<float>& values);
pybind11::array_t<int> IntArray(const std::vector<int>& values);
// rows.size() x width; every row must hold `width` values.
pybind11::array_t<float> FloatMatrix(const std::vector<std::vector<float>>& rows, std::size_t width);

}  // namespace PyArrays
