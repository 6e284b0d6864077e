#include "render/StoragePrimitive.h"

#include "render/GLFunctions.h"
#include "render/LineStroker.h"
#include "render/RenderLog.h"
#include "render/RenderPrimitiveAbs.h"

#include <algorithm>

namespace Rnd {

StoragePrimitive::StoragePrimitive() { SetIdentity(); }

StoragePrimitive::~StoragePrimitive()
{
    if (buffer != 0) gl().glDeleteBuffers(1, &buffer);
}

void StoragePrimitive::SetIdentity()
{
    for (int i = 0; i < 16; ++i) matrix[i] = (i % 5 == 0) ? Fx::One : 0;
}

namespace {

// The triangles of a filled arc's fan with the same outline: each run of
// rim segments becomes one triangle from the centre to the run's ends and
// a small fan inside the run. The region, and so every covered pixel, is
// the fan's (each pixel centre lies in exactly one triangle of either set);
// but long slivers that all meet at the centre make the rasterizer visit
// the blocks near the centre once per segment, the runs' triangles mostly
// stay within one block.
void ArcTriangles(uint32_t count, uint32_t run, std::vector<uint16_t>& out)
{
    out.clear();
    const uint32_t segments = count - 2; // centre, then segments + 1 rim points
    out.reserve(3 * segments);
    for (uint32_t k = 0; k < segments; k += run) {
        const uint32_t end = std::min(k + run, segments);
        out.insert(out.end(), {0, static_cast<uint16_t>(k + 1), static_cast<uint16_t>(end + 1)});
        for (uint32_t j = k + 1; j < end; ++j)
            out.insert(out.end(), {static_cast<uint16_t>(k + 1), static_cast<uint16_t>(j + 1),
                                   static_cast<uint16_t>(j + 2)});
    }
}

} // namespace

void StoragePrimitive::Upload(bool thinLines, bool radialStroke, FxPoint centre, bool clientArray)
{
    const uint32_t count = static_cast<uint32_t>(points.size());
    std::vector<FxPoint> stroked;
    const FxPoint* data = points.data();
    uint32_t n = count;
    if (kind > KindTriangleFan || kind < 0) {
        if (RenderLog::Enabled(LogError, "StoragePrimitive"))
            RenderLog::Write(LogError, "StoragePrimitive", "Unknown source OGL type\n");
        return;
    }
    if ((kind == KindLines || kind == KindLineLoop || kind == KindLineStrip) && !thinLines &&
        lineWidth >= 0x18000) {
        stroked.reserve(kind == KindLines ? 6 * count : 4 * count + 2);
        if (kind == KindLines) {
            LineStroker::StrokeSegments(points.data(), count, lineWidth, stroked);
            mode = KindTriangles;
        } else {
            if (radialStroke)
                LineStroker::StrokeRadial(points.data(), centre, count, lineWidth, stroked);
            else
                LineStroker::StrokePolyline(points.data(), count,
                                            kind == KindLineLoop ? LineStroker::Closed : LineStroker::Open,
                                            lineWidth, stroked);
            mode = KindTriangleStrip;
        }
        data = stroked.data();
        n = static_cast<uint32_t>(stroked.size());
    } else {
        mode = kind;
    }
    indices.clear();
    if (clientArray && kind == KindTriangleFan && fanRun > 1 && count >= 3 && count <= 0xFFFF) {
        ArcTriangles(count, fanRun, indices);
        mode = KindTriangles;
    }
    inClientArray = clientArray;
    if (clientArray) {
        if (data != vertices.data()) {
            if (data == stroked.data())
                vertices.swap(stroked);
            else
                vertices.assign(data, data + n);
        }
        vertexCount = n;
        return;
    }
    const GLFunctions& g = gl();
    // The buffer object is made with the first upload, so that a primitive
    // that only computes points never touches the driver.
    if (buffer == 0) g.glGenBuffers(1, &buffer);
    g.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    g.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n) * 8, data, GL_STATIC_DRAW);
    g.glBindBuffer(GL_ARRAY_BUFFER, 0);
    vertexCount = n;
}

} // namespace Rnd
