/*
 * Refuses primitives by exception, so callers never receive a null pointer.
 */
#include "render/RendererModelNullImpl.h"

#include <exception>

namespace Rnd {

RenderPrimitiveAbs* RendererModelNullImpl::CreatePrimitive() { throw std::exception(); }

}  // namespace Rnd
