#include "render/BackBuffer.h"

#include <cmath>

using render::DeviceContext;
using render::RasterDC;

void clsBackBuffer::ReleaseBuffer()
{
    m_dc.reset();
    m_width = 0;
    m_height = 0;
}

bool clsBackBuffer::Create(int32_t inWidth, int32_t inHeight)
{
    ReleaseBuffer();
    if (inWidth <= 0 || inHeight <= 0)
        return false;
    auto dc = std::make_unique<RasterDC>(QSize(inWidth, inHeight), RGBColor(0, 0, 0));
    if (dc->image().isNull() || dc->image().size() != QSize(inWidth, inHeight))
        return false; // allocation failed
    m_dc = std::move(dc);
    m_width = inWidth;
    m_height = inHeight;
    return true;
}

bool clsBackBuffer::SnapShot(DeviceContext &inDC, int32_t inX, int32_t inY)
{
    if (!m_dc)
        return false;
    return m_dc->bitBlt(0, 0, m_width, m_height, inDC, inX, inY);
}

bool clsBackBuffer::CreateSnapshop(
    DeviceContext &inDC, int32_t inX, int32_t inY, int32_t inWidth, int32_t inHeight)
{
    // Every object that blends takes a snapshot: an area wholly on an RGB32 surface is copied
    // as it stands, the pixels a black buffer with the area copied into it would hold.
    const QImage *source = inDC.pixels();
    if (source && inWidth > 0 && inHeight > 0 && source->format() == QImage::Format_RGB32) {
        const QRect area(inDC.toDevice(QPoint(inX, inY)), QSize(inWidth, inHeight));
        if (source->rect().contains(area)) {
            ReleaseBuffer();
            auto dc = std::make_unique<RasterDC>(source->copy(area));
            if (dc->image().size() == area.size()) {
                m_dc = std::move(dc);
                m_width = inWidth;
                m_height = inHeight;
                return true;
            }
        }
    }
    return Create(inWidth, inHeight) && SnapShot(inDC, inX, inY);
}

bool clsBackBuffer::Draw(DeviceContext &inDC, int32_t inX, int32_t inY, uint8_t inBlend)
{
    if (!m_dc)
        return false;
    if (inBlend == 255)
        return inDC.bitBlt(inX, inY, m_width, m_height, *m_dc, 0, 0);
    if (!m_useInternalBlend)
        return inDC.alphaBlend(inX, inY, m_width, m_height, *m_dc, 0, 0, inBlend);
    const std::unique_ptr<clsBackBuffer> blended = BlendInternally(inDC, inX, inY, inBlend);
    if (!blended)
        return false;
    return blended->Draw(inDC, inX, inY, 255);
}

std::unique_ptr<clsBackBuffer> clsBackBuffer::Clone() const
{
    if (!m_dc)
        return nullptr;
    auto copy = std::make_unique<clsBackBuffer>();
    if (!copy->Create(m_width, m_height) || !copy->SnapShot(*m_dc, 0, 0))
        return nullptr;
    copy->m_useInternalBlend = m_useInternalBlend;
    return copy;
}

std::unique_ptr<clsBackBuffer> clsBackBuffer::BlendInternally(
    DeviceContext &inDC, int32_t inX, int32_t inY, uint8_t blend) const
{
    if (!m_useInternalBlend || !m_dc)
        return nullptr;
    if (blend == 255)
        return Clone();
    auto result = std::make_unique<clsBackBuffer>();
    if (!result->CreateSnapshop(inDC, inX, inY, m_width, m_height))
        return nullptr;
    result->m_useInternalBlend = true;
    if (blend == 0)
        return result;
    const float alpha = static_cast<float>(blend) / 255.0f;
    const QImage &own = m_dc->image();
    result->m_dc->editPixels([&](QImage &target) {
        const int bpp = target.depth() / 8, ownBpp = own.depth() / 8;
        for (int row = 0; row < m_height; ++row) {
            uchar *dst = target.scanLine(row);
            const uchar *src = own.constScanLine(row);
            for (int col = 0; col < m_width; ++col) {
                // Blue, green and red: the first three bytes of a 32-bit pixel in memory.
                for (int byte = 0; byte < 3; ++byte) {
                    uchar &d = dst[col * bpp + byte];
                    const float mixed = static_cast<float>(d) * (1.0f - alpha)
                        + static_cast<float>(src[col * ownBpp + byte]) * alpha;
                    d = static_cast<uchar>(std::nearbyint(mixed));
                }
            }
        }
    });
    return result;
}
