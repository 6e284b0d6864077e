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

bool StoragePrimitive::Build(bool thinLines, bool radialStroke, FxPoint centre, uint32_t skip)
{
    if (built && builtThin == thinLines && builtSkip == skip) return true;
    if (kind > KindTriangleFan || kind < 0) {
        if (RenderLog::Enabled(LogError, "StoragePrimitive"))
            RenderLog::Write(LogError, "StoragePrimitive", "Unknown source OGL type\n");
        return false;
    }
    const FxPoint* source = points.data() + std::min<size_t>(skip, points.size());
    const uint32_t count = static_cast<uint32_t>(points.size() - std::min<size_t>(skip, points.size()));
    vertices.clear();
    if ((kind == KindLines || kind == KindLineLoop || kind == KindLineStrip) && !thinLines &&
        lineWidth >= 0x18000) {
        vertices.reserve(kind == KindLines ? 6 * count : 4 * count + 2);
        if (kind == KindLines) {
            LineStroker::StrokeSegments(source, count, lineWidth, vertices);
            mode = KindTriangles;
        } else {
            if (radialStroke)
                LineStroker::StrokeRadial(source, centre, count, lineWidth, vertices);
            else
                LineStroker::StrokePolyline(source, count,
                                            kind == KindLineLoop ? LineStroker::Closed : LineStroker::Open,
                                            lineWidth, vertices);
            mode = KindTriangleStrip;
        }
    } else {
        vertices.assign(source, source + count);
        mode = kind;
    }
    built = true;
    builtThin = thinLines;
    builtSkip = skip;
    return true;
}

void StoragePrimitive::Upload(bool thinLines, bool radialStroke, FxPoint centre, uint32_t skip)
{
    if (!Build(thinLines, radialStroke, centre, skip)) return;
    const uint32_t n = static_cast<uint32_t>(vertices.size());
    const GLFunctions& g = gl();
    // The buffer object is made with the first upload, so that a primitive
    // that only computes points never touches the driver.
    if (buffer == 0) g.glGenBuffers(1, &buffer);
    g.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    g.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n) * 8, vertices.data(), GL_STATIC_DRAW);
    g.glBindBuffer(GL_ARRAY_BUFFER, 0);
    vertexCount = n;
}

} // namespace Rnd
