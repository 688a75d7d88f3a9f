#pragma once
// Reads a model file with the reader of its format code and hands what was
// read to the model: an OBJ model to `CopyFromObj`, the OFF/PLY containers to
// `CopyFromMeshData`. Meshes and point clouds share it; `asPoints` picks the
// point readers of OFF and PLY. Returns false when the reader failed (it has
// printed why). An unknown code reads nothing and prints a message naming
// `kind` ("mesh", "point cloud").

#include "io/AccessObj.h"
#include "io/AccessOff.h"
#include "io/AccessPly.h"

#include <cstdio>

template <class Model>
bool ReadByFormat(Model& model, const char* path, int format, bool asPoints, const char* kind)
{
    switch (format) {
    case kFormatObj: {
        IO::CAccessObj reader;
        if (!reader.objReadOBJ(path))
            return false;
        model.CopyFromObj(*reader.Model());
        return true;
    }
    case kFormatPly: {
        IO::CAccessPly reader;
        if (!(asPoints ? reader.ReadPoints(path) : reader.ReadMesh(path)))
            return false;
        model.CopyFromMeshData(reader.m_meshData);
        return true;
    }
    case kFormatOff: {
        IO::CAccessOff reader;
        if (!(asPoints ? reader.ReadPoints(path) : reader.ReadMesh(path)))
            return false;
        model.CopyFromMeshData(reader.m_meshData);
        return true;
    }
    default:
        std::fprintf(stderr, "Unknown %s file format code %d: %s\n", kind, format, path);
        return true;  // nothing read; the caller's emptiness check refuses the load
    }
}
