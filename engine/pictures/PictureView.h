#pragma once

namespace engine::pictures {

// The two model pictures of a measurement, in the order the evaluation renders them.
enum class View {
    Side, // first picture, file suffix "_1.jpg"
    Top,  // second picture, file suffix "_2.jpg"
};

inline constexpr int kPictureWidth = 1024; // px
inline constexpr int kPictureHeight = 768; // px

} // namespace engine::pictures
