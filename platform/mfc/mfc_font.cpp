// Dialog fonts: the Japanese font that stands in for a template's font, and
// its measures for dialog units (needs no display).
#include "mfc_model.h"

#include <cstring>
#include <pango/pangocairo.h>

namespace pfmfc {

const char* FontFamilyFor(const char* fontName) {
    // The proportional Gothic matches the proportional UI Gothic of the
    // templates; anything else also gets a font with Japanese glyphs.
    (void)fontName;
    return "IPAPGothic";
}

bool MeasureFont(const char* fontName, int pointSize, int* averageWidth, int* height) {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    if (!map) return false;
    PangoContext* context = pango_font_map_create_context(map);
    pango_cairo_context_set_resolution(context, 96.0);
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, FontFamilyFor(fontName));
    pango_font_description_set_size(desc, pointSize * PANGO_SCALE);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, desc);
    const char* sample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    pango_layout_set_text(layout, sample, (int)strlen(sample));
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    PangoFontMetrics* metrics = pango_context_get_metrics(context, desc, nullptr);
    int ascent = pango_font_metrics_get_ascent(metrics);
    int descent = pango_font_metrics_get_descent(metrics);
    pango_font_metrics_unref(metrics);
    g_object_unref(layout);
    pango_font_description_free(desc);
    g_object_unref(context);
    *averageWidth = logical.width;
    *height = PANGO_PIXELS(ascent + descent);
    return logical.width > 0;
}

}  // namespace pfmfc
