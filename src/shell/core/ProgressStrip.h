#pragma once
// The splash window's progress strip: a picture 640 × 97 pixels under a black cover that
// is narrowed from the left as the stages advance.

namespace zt {

struct CoverGeometry {
    int left = 0;
    int width = 0;
    bool operator==(const CoverGeometry&) const = default;
};

class ProgressStrip {
public:
    static constexpr int Width = 640;
    static constexpr int Height = 97;

    // The whole strip covered, before the first stage.
    static CoverGeometry initialCover() { return {0, Width}; }
    // The cover once the stage counter has reached counter: x = 640 / 47 × counter; past
    // the right end the cover has no width, otherwise it spans from x to the right end.
    static CoverGeometry coverAt(int counter);
};

}  // namespace zt
