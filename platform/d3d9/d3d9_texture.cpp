// Textures (GL textures with Direct3D reference counting) and the back-buffer
// surface, whose lock reads the offscreen frame back.
#include "d3d9_device.h"

#include <algorithm>

namespace pfd3d {

// The texture holds a device reference until its destructor. Level 0 is allocated with no data as
// RGBA8, whatever format_ says. GL_TEXTURE_MAX_LEVEL is levels - 1, so sampling stops at the last
// level Direct3D reports.
Texture::Texture(Device* device, UINT width, UINT height, UINT levels, D3DFORMAT format, D3DPOOL pool)
    : device_(device), width_(width), height_(height), levels_(levels), format_(format), pool_(pool) {
    device_->AddRef();
    device_->MakeCurrent();
    glGenTextures(1, &name_);
    glBindTexture(GL_TEXTURE_2D, name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, (GLint)levels_ - 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    // This allocates the smaller levels from level 0, so the texture is complete for mipmapped
    // sampling before any upload.
    if (levels_ > 1) glGenerateMipmap(GL_TEXTURE_2D);
    // This call rebinds GL_TEXTURE_2D, so the device is told its binding changed.
    device_->InvalidateTextureBinding();
}

Texture::~Texture() {
    // The device drops this texture from its records first. The GL name is freed only while the
    // device is alive, and Release comes last because it may destroy the device this code still
    // uses.
    device_->ForgetTexture(this);
    if (device_->alive()) {
        device_->MakeCurrent();
        glDeleteTextures(1, &name_);
    }
    device_->Release();
}

// No interface is ever offered; the out pointer is nulled.
HRESULT Texture::QueryInterface(REFIID, void** out) {
    if (out) *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT Texture::GetDevice(IDirect3DDevice9** device) {
    if (!device) return D3DERR_INVALIDCALL;
    // The caller receives a counted reference and must release it.
    device_->AddRef();
    *device = device_;
    return D3D_OK;
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (!desc || level >= levels_) return D3DERR_INVALIDCALL;
    desc->Format = format_;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = 0;
    desc->Pool = pool_;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->MultiSampleQuality = 0;
    // Each level halves, but never below 1. For 100x30, level 3 is 12x3 and level 5 is 3x1.
    desc->Width = std::max(1u, width_ >> level);
    desc->Height = std::max(1u, height_ >> level);
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD) {
    // Only whole-level-0 locks are allowed, one at a time; a non-empty buffer marks a lock in
    // progress.
    if (!locked || level != 0 || rect || !lockBuffer_.empty()) return D3DERR_INVALIDCALL;
    lockBuffer_.assign((size_t)width_ * height_, 0);
    device_->MakeCurrent();
    glBindTexture(GL_TEXTURE_2D, name_);
    // GL 3.3 core has no glGetTexImage restriction for level 0 of a 2D texture.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, lockBuffer_.data());
    device_->InvalidateTextureBinding();
    // Rows are packed tightly at 4 bytes per pixel.
    locked->Pitch = (INT)(width_ * 4);
    locked->pBits = lockBuffer_.data();
    return D3D_OK;
}

HRESULT Texture::UnlockRect(UINT level) {
    if (level != 0 || lockBuffer_.empty()) return D3DERR_INVALIDCALL;
    device_->MakeCurrent();
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The whole level is written back, the smaller levels are rebuilt from it, and clearing the
    // buffer ends the lock.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                    lockBuffer_.data());
    if (levels_ > 1) glGenerateMipmap(GL_TEXTURE_2D);
    lockBuffer_.clear();
    device_->InvalidateTextureBinding();
    return D3D_OK;
}

void Texture::Upload(const uint8_t* rgba) {
    device_->MakeCurrent();
    glBindTexture(GL_TEXTURE_2D, name_);
    // Rows of RGBA bytes are taken with no row padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    if (levels_ > 1) glGenerateMipmap(GL_TEXTURE_2D);
    device_->InvalidateTextureBinding();
}

HRESULT CreateTextureRgba(IDirect3DDevice9* device, UINT width, UINT height, bool mipChain, const uint8_t* rgba,
                          IDirect3DTexture9** texture) {
    if (!device || !texture) return D3DERR_INVALIDCALL;
    // A level count of 0 asks the device for a full mip chain. The cast assumes that textures from
    // this device are Texture objects.
    HRESULT hr = device->CreateTexture(width, height, mipChain ? 0 : 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                       texture, nullptr);
    if (FAILED(hr)) return hr;
    static_cast<Texture*>(*texture)->Upload(rgba);
    return D3D_OK;
}

void TextureSize(IDirect3DBaseTexture9* texture, UINT* width, UINT* height) {
    // This relies on the texture coming from this device, and both outputs must be non-null.
    Texture* t = static_cast<Texture*>(static_cast<IDirect3DTexture9*>(texture));
    *width = t->width();
    *height = t->height();
}

// ---- back buffer -----------------------------------------------------------

HRESULT Surface::QueryInterface(REFIID, void** out) {
    if (out) *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT Surface::GetDevice(IDirect3DDevice9** device) {
    if (!device) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *device = device_;
    return D3D_OK;
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    // The zeroing covers the multisample fields.
    memset(desc, 0, sizeof *desc);
    desc->Format = D3DFMT_X8R8G8B8;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = D3DUSAGE_RENDERTARGET;
    desc->Pool = D3DPOOL_DEFAULT;
    desc->Width = device_->width();
    desc->Height = device_->height();
    return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD) {
    if (!locked || rect || !pixels_.empty()) return D3DERR_INVALIDCALL;
    // Each lock reads the current frame afresh into pixels_.
    device_->ReadBack(&pixels_);
    locked->Pitch = (INT)(device_->width() * 4);
    locked->pBits = pixels_.data();
    return D3D_OK;
}

HRESULT Surface::UnlockRect() {
    // The copy is discarded; writes to the locked bits never reach the frame.
    if (pixels_.empty()) return D3DERR_INVALIDCALL;
    pixels_.clear();
    return D3D_OK;
}

}  // namespace pfd3d
