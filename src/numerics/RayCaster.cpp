/*
 * Wraps an Embree scene of one triangle mesh for single-ray nearest-hit queries. The constructor
 * computes an unnormalised normal per triangle, copies positions and corner indices into Embree
 * buffers and installs filterHit. FirstHit packs each ray's skip triangle, facing rule and the
 * normal array into a QueryContext, which the filter reads back. A setup failure leaves an error
 * text, after which Ready is false and FirstHit returns a default Hit without querying.
 */
#include "numerics/RayCaster.h"

#include <embree3/rtcore.h>

#include <cstddef>
#include <cstring>

namespace {

// The query's own data rides behind Embree's context, so the filter (one per
// geometry, set once) reads the rules of the ray it is called for.
struct QueryContext {
    // base must stay the first member: filterHit casts Embree's context pointer back to the whole
    // QueryContext.
    RTCIntersectContext base;
    int skipTriangle;
    CRayCaster::Facing facing;
    const float* normals;  // 3 per triangle
};

void filterHit(const RTCFilterFunctionNArguments* args)
{
    const auto* query = reinterpret_cast<const QueryContext*>(args->context);
    for (unsigned i = 0; i < args->N; ++i) {
        if (args->valid[i] == 0)
            continue;
        const unsigned triangle = RTCHitN_primID(args->hit, args->N, i);
        if (static_cast<int>(triangle) == query->skipTriangle) {
            // Clearing valid rejects this hit, so Embree keeps searching farther along the ray.
            args->valid[i] = 0;
            continue;
        }
        if (query->facing == CRayCaster::Facing::BackOnly) {
            const float* n = query->normals + 3 * static_cast<std::size_t>(triangle);
            const float along = n[0] * RTCRayN_dir_x(args->ray, args->N, i) +
                                n[1] * RTCRayN_dir_y(args->ray, args->N, i) +
                                n[2] * RTCRayN_dir_z(args->ray, args->N, i);
            // Only hits whose normal points along the ray survive, that is, back-side hits. With
            // normal (0,0,1) and direction (0,0,-1), along is -1 and the hit is dropped. A
            // degenerate triangle's zero normal gives 0 and is dropped too.
            if (!(along > 0.0f))
                args->valid[i] = 0;
        }
    }
}

}  // namespace

struct CRayCaster::Impl {
    RTCDevice device = nullptr;
    RTCScene scene = nullptr;
    std::vector<float> normals;
    std::string error;

    ~Impl()
    {
        if (scene)
            rtcReleaseScene(scene);
        if (device)
            rtcReleaseDevice(device);
    }
};

CRayCaster::CRayCaster(const std::vector<float>& positions, const std::vector<int>& corners)
    : m_impl(std::make_unique<Impl>())
{
    Impl& impl = *m_impl;
    // Counts round down, so a trailing partial vertex or triangle is ignored.
    const std::size_t vertexCount = positions.size() / 3, triangleCount = corners.size() / 3;
    // Each normal is (p1 - p0) x (p2 - p0), left unnormalised because only its sign against the
    // ray direction is used.
    impl.normals.assign(3 * triangleCount, 0.0f);
    for (std::size_t t = 0; t < triangleCount; ++t) {
        const float* p0 = &positions[3 * static_cast<std::size_t>(corners[3 * t])];
        const float* p1 = &positions[3 * static_cast<std::size_t>(corners[3 * t + 1])];
        const float* p2 = &positions[3 * static_cast<std::size_t>(corners[3 * t + 2])];
        const float u[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const float v[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        impl.normals[3 * t] = u[1] * v[2] - u[2] * v[1];
        impl.normals[3 * t + 1] = u[2] * v[0] - u[0] * v[2];
        impl.normals[3 * t + 2] = u[0] * v[1] - u[1] * v[0];
    }

    impl.device = rtcNewDevice(nullptr);
    if (!impl.device) {
        impl.error = "the ray tracer could not start (error " + std::to_string(rtcGetDeviceError(nullptr)) + ")";
        return;
    }
    impl.scene = rtcNewScene(impl.device);
    // Robust: rays through an edge or a vertex hit one of its triangles
    // instead of slipping through the crack.
    rtcSetSceneFlags(impl.scene, RTC_SCENE_FLAG_ROBUST);
    rtcSetSceneBuildQuality(impl.scene, RTC_BUILD_QUALITY_HIGH);
    // An empty mesh still gets a committed empty scene, so Ready holds and every query misses.
    if (triangleCount > 0 && vertexCount > 0) {
        RTCGeometry geometry = rtcNewGeometry(impl.device, RTC_GEOMETRY_TYPE_TRIANGLE);
        auto* vertexBuffer = static_cast<float*>(rtcSetNewGeometryBuffer(
            geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), vertexCount));
        auto* indexBuffer = static_cast<unsigned*>(rtcSetNewGeometryBuffer(
            geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(unsigned), triangleCount));
        if (!vertexBuffer || !indexBuffer) {
            rtcReleaseGeometry(geometry);
            impl.error = "not enough memory for the ray tracer's scene";
            return;
        }
        std::memcpy(vertexBuffer, positions.data(), 3 * vertexCount * sizeof(float));
        for (std::size_t k = 0; k < 3 * triangleCount; ++k)
            indexBuffer[k] = static_cast<unsigned>(corners[k]);
        rtcSetGeometryIntersectFilterFunction(geometry, filterHit);
        rtcCommitGeometry(geometry);
        rtcAttachGeometry(impl.scene, geometry);
        // Attaching took a reference for the scene, so releasing here leaves the scene owning the
        // geometry.
        rtcReleaseGeometry(geometry);
    }
    rtcCommitScene(impl.scene);
    // Build failures show up only in the device's error state, so it is read once after the
    // commit.
    const RTCError status = rtcGetDeviceError(impl.device);
    if (status != RTC_ERROR_NONE)
        impl.error = "the ray tracer could not build its scene (error " + std::to_string(status) + ")";
}

CRayCaster::~CRayCaster() = default;

bool CRayCaster::Ready() const
{
    return m_impl->scene && m_impl->error.empty();
}

const std::string& CRayCaster::Error() const
{
    return m_impl->error;
}

CRayCaster::Hit CRayCaster::FirstHit(const Ray& ray) const
{
    Hit hit;
    if (!Ready())
        return hit;
    QueryContext context;
    rtcInitIntersectContext(&context.base);
    context.skipTriangle = ray.skipTriangle;
    context.facing = ray.facing;
    context.normals = m_impl->normals.data();

    RTCRayHit query;
    query.ray.org_x = ray.origin[0];
    query.ray.org_y = ray.origin[1];
    query.ray.org_z = ray.origin[2];
    query.ray.dir_x = ray.direction[0];
    query.ray.dir_y = ray.direction[1];
    query.ray.dir_z = ray.direction[2];
    query.ray.tnear = ray.tNear;
    query.ray.tfar = ray.tFar;
    query.ray.time = 0.0f;
    query.ray.mask = 0xFFFFFFFFu;
    query.ray.id = 0;
    query.ray.flags = 0;
    // Embree writes the hit only on an intersection, so an invalid geomID afterwards means a miss.
    // On a hit, Embree shortens tfar to the hit distance, which is why tfar is read back.
    query.hit.geomID = RTC_INVALID_GEOMETRY_ID;
    query.hit.primID = RTC_INVALID_GEOMETRY_ID;
    query.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
    rtcIntersect1(m_impl->scene, &context.base, &query);
    if (query.hit.geomID != RTC_INVALID_GEOMETRY_ID) {
        hit.triangle = static_cast<int>(query.hit.primID);
        hit.distance = query.ray.tfar;
    }
    return hit;
}
