#pragma once

class QImage;

// The company logo of the large report templates: 6 pixels wide per unit of
// the logo size setting ("logoSizeLarge", 120 at the default 20), its height
// in proportion. A null image (nothing drawn) for a size of 0 or below and for
// a logo without pixels.
QImage reportLogo(const QImage& companyLogo, int logoSizeLarge);
