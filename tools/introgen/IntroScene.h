// IntroScene: the intro movie of the start screen, drawn frame by frame. The title, the
// promise of the product, an open book whose photos are laid in one by one, and the three
// steps from photos to the printed book; it ends on the picture that the start screen shows
// when it cannot play the movie. The short version runs the same scene four times faster.
#pragma once

class QImage;

namespace fl::introgen {

class IntroScene {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    explicit IntroScene(bool shortVersion) : speed_(shortVersion ? 4.0 : 1.0) {}

    // Length of the movie in seconds.
    double Duration() const;
    // Draws the frame at `seconds` into a kWidth x kHeight picture.
    void Draw(QImage& image, double seconds) const;

private:
    double speed_;
};

}  // namespace fl::introgen
