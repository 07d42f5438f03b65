/*
 * Keeps a 32-bit copy of a surface area and lays it back at a chosen opacity. A buffer is filled
 * either by Create followed by SnapShot, or in one step by CreateSnapshop, which copies the pixels
 * directly when it can. Draw then hands the image to the target surface, or first mixes it in
 * software through BlendInternally. The image, its size and the lazily made surface over it belong
 * together, so they are released together before new contents are set.
 */
#include "render/BackBuffer.h"

#include <cmath>

using render::DeviceContext;
using render::RasterDC;

void clsBackBuffer::ReleaseBuffer()
{
    // The surface draws on m_image, so it goes before the image it refers to is replaced.
    m_dc.reset();
    m_image = QImage();
    m_width = 0;
    m_height = 0;
}

bool clsBackBuffer::Create(int32_t inWidth, int32_t inHeight)
{
    ReleaseBuffer();
    if (inWidth <= 0 || inHeight <= 0)
        return false;
    QImage image(inWidth, inHeight, QImage::Format_RGB32);
    if (image.isNull())
        return false; // allocation failed
    image.fill(0xff000000u);
    m_image = std::move(image);
    m_width = inWidth;
    m_height = inHeight;
    return true;
}

RasterDC *clsBackBuffer::hDC() const
{
    // Made on first use and kept until ReleaseBuffer; an empty buffer yields null, which SnapShot
    // relies on to fail.
    if (!m_dc && !m_image.isNull())
        m_dc = std::make_unique<RasterDC>(const_cast<QImage &>(m_image));
    return m_dc.get();
}

bool clsBackBuffer::SnapShot(DeviceContext &inDC, int32_t inX, int32_t inY)
{
    RasterDC *dc = hDC();
    if (!dc)
        return false;
    return dc->bitBlt(0, 0, m_width, m_height, inDC, inX, inY);
}

bool clsBackBuffer::CreateSnapshop(
    DeviceContext &inDC, int32_t inX, int32_t inY, int32_t inWidth, int32_t inHeight)
{
    // Every object that blends takes a snapshot: an area wholly on an RGB32 surface is copied
    // as it stands, the pixels a black buffer with the area copied into it would hold.
    const QImage *source = inDC.pixels();
    if (source && inWidth > 0 && inHeight > 0 && source->format() == QImage::Format_RGB32) {
        // Only the corner is mapped to device coordinates; the size is used unchanged as a pixel
        // count.
        const QRect area(inDC.toDevice(QPoint(inX, inY)), QSize(inWidth, inHeight));
        if (source->rect().contains(area)) {
            ReleaseBuffer();
            QImage copy = source->copy(area);
            // A failed copy is a null image whose size differs, so control falls through to the
            // slower path below.
            if (copy.size() == area.size()) {
                m_image = std::move(copy);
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
    if (m_image.isNull())
        return false;
    if (inBlend == 255 || !m_useInternalBlend)
        return inDC.drawImage(inX, inY, m_image, inBlend);
    const std::unique_ptr<clsBackBuffer> blended = BlendInternally(inDC, inX, inY, inBlend);
    if (!blended)
        return false;
    // The mix already contains the background, so it is laid down at 255, which also ends the
    // recursion at the first branch.
    return blended->Draw(inDC, inX, inY, 255);
}

std::unique_ptr<clsBackBuffer> clsBackBuffer::Clone() const
{
    if (m_image.isNull())
        return nullptr;
    auto copy = std::make_unique<clsBackBuffer>();
    if (!copy->Create(m_width, m_height) || !copy->SnapShot(*hDC(), 0, 0))
        return nullptr;
    copy->m_useInternalBlend = m_useInternalBlend;
    return copy;
}

std::unique_ptr<clsBackBuffer> clsBackBuffer::BlendInternally(
    DeviceContext &inDC, int32_t inX, int32_t inY, uint8_t blend) const
{
    if (!m_useInternalBlend || m_image.isNull())
        return nullptr;
    if (blend == 255)
        return Clone();
    auto result = std::make_unique<clsBackBuffer>();
    if (!result->CreateSnapshop(inDC, inX, inY, m_width, m_height))
        return nullptr;
    result->m_useInternalBlend = true;
    // At opacity 0 the untouched copy of the target area is already the answer.
    if (blend == 0)
        return result;
    const float alpha = static_cast<float>(blend) / 255.0f;
    const QImage &own = m_image;
    result->hDC()->editPixels([&](QImage &target) {
        const int bpp = target.depth() / 8, ownBpp = own.depth() / 8;
        for (int row = 0; row < m_height; ++row) {
            uchar *dst = target.scanLine(row);
            const uchar *src = own.constScanLine(row);
            for (int col = 0; col < m_width; ++col) {
                // Blue, green and red: the first three bytes of a 32-bit pixel in memory.
                for (int byte = 0; byte < 3; ++byte) {
                    uchar &d = dst[col * bpp + byte];
                    // For blend 128, alpha is about 0.502, so a target byte of 100 under an own
                    // byte of 200 gives about 150.2, stored as 150.
                    const float mixed = static_cast<float>(d) * (1.0f - alpha)
                        + static_cast<float>(src[col * ownBpp + byte]) * alpha;
                    d = static_cast<uchar>(std::nearbyint(mixed));
                }
            }
        }
    });
    return result;
}
