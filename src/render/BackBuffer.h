#pragma once

#include "render/RasterDC.h"

#include <cstdint>
#include <memory>

// An off-screen copy of part of a surface, used to make an object partly transparent: the area
// under the object is copied before the object is drawn and laid back over it afterwards with a
// constant opacity. The buffer always holds 32 bits per pixel.
class clsBackBuffer
{
public:
    clsBackBuffer() = default;
    ~clsBackBuffer() = default;
    clsBackBuffer(const clsBackBuffer &) = delete;
    clsBackBuffer &operator=(const clsBackBuffer &) = delete;

    // Makes an empty buffer of inWidth x inHeight black pixels; false (and an empty buffer) for
    // a size that is not positive or cannot be allocated.
    bool Create(int32_t inWidth, int32_t inHeight);
    // Copies the Width x Height area at (inX, inY) of inDC into the buffer. False when the
    // buffer is empty or inDC cannot be read back (a metafile).
    bool SnapShot(render::DeviceContext &inDC, int32_t inX, int32_t inY);
    bool CreateSnapshop(
        render::DeviceContext &inDC, int32_t inX, int32_t inY, int32_t inWidth, int32_t inHeight);
    // Lays the buffer over inDC at (inX, inY): opaque for inBlend 255, else with the constant
    // opacity inBlend/255 (in software when UseInternalBlend is set).
    bool Draw(render::DeviceContext &inDC, int32_t inX, int32_t inY, uint8_t inBlend);
    // A new buffer with the same size and pixels, or null when this one is empty.
    std::unique_ptr<clsBackBuffer> Clone() const;

    // The buffer's own surface, null when empty. Owned by the buffer; made when first asked
    // for, since most snapshots are only laid back.
    render::RasterDC *hDC() const;
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    // Every surface here can blend with a constant opacity, so the value is taken as given.
    bool UseInternalBlend() const { return m_useInternalBlend; }
    void setUseInternalBlend(bool value) { m_useInternalBlend = value; }

    // The software blend: a new buffer holding the area (inX, inY) of inDC with this buffer
    // laid over it at opacity blend/255, each byte round(dst * (1 - a) + own * a) with
    // a = blend/255 in single precision and halves to even. Null unless UseInternalBlend.
    std::unique_ptr<clsBackBuffer> BlendInternally(
        render::DeviceContext &inDC, int32_t inX, int32_t inY, uint8_t blend) const;

private:
    void ReleaseBuffer();

    QImage m_image; // Format_RGB32; null when empty
    mutable std::unique_ptr<render::RasterDC> m_dc; // draws on m_image
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_useInternalBlend = false;
};
