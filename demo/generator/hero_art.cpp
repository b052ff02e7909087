// The hero: a man in a trench coat and a fedora, seen from five directions and walking, his
// shadow on the floor, and his face portrait with its blinking eyes and talking mouth.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "formats/game_files.h"

namespace {

const Rgb kCoat = Hex(0xa88c58), kCoatDark = Hex(0x6e5a36), kJacket = Hex(0x4a4a52);
const Rgb kHat = Hex(0x3e3428), kBand = Hex(0x16120e), kTrousers = Hex(0x2c2c34);
const Rgb kShoe = Hex(0x141010), kSkin = Hex(0xd8a47c), kHair = Hex(0x2a1e14);

// Light comes from the upper left: a shape is brighter on its left side.
Paint Shaded(Rgb c, float left, float right) {
  return [=](float x, float y) {
    float t = std::clamp((x - left) / (right - left), 0.0f, 1.0f);
    return Scale(c, 1.18f - 0.45f * t - 0.0006f * y);
  };
}

constexpr float kFootX = kHeroFootX, kFootY = kHeroFootY;

struct Pose {
  int cls;
  float swing;  // -1..1: which leg is forward
  float bob;    // the body rises between steps
  bool coat;
  float width;    // 1 front or back, 0.6 profile
  float headDx;   // where the head turns
  float phase;    // through the walking cycle, 0..1; standing: -1
  int wave = -1;  // the left arm raised to wave: its stage, -1 when not
};

// The engine moves a walking hero by 12 pixels a frame at scale 1. A foot stands on the floor
// for seven frames (six intervals) while the body passes over it, moving back along the walking
// direction by the hero's speed across the picture each frame, so that it stays put on the
// floor; then it swings forward, lifted, for the other six. The other foot is half a cycle
// behind. Up and down the picture the walk reads as depth: the feet stay on the feet line.
constexpr float kWalkSpeed = 12.0f, kSwingLift = 5.0f;
struct Foot {
  float along, lift;  // forward of the feet point, and above the floor
};
Foot FootAt(float phase, float speedAcross) {
  float k = std::fmod(phase * kHeroFrames + kHeroFrames, float(kHeroFrames));
  if (k <= 6) return {speedAcross * (3 - k), 0};
  return {speedAcross * (k - 9), kSwingLift};
}
// The speed across the picture of a class's walk, and which way is forward (-1 left).
float SpeedAcross(int cls) {
  return cls == 1 ? kWalkSpeed : cls >= 3 ? kWalkSpeed * 0.70710678f : 0;
}
float Forward(int cls) {
  return cls == 4 ? 1 : (cls == 1 || cls == 3) ? -1 : 0;
}

void Leg(Canvas& c, Pt hip, Pt foot, float width, bool toesLeft, bool profile) {
  c.FillPolygon({{hip.x - width / 2, hip.y},
                 {hip.x + width / 2, hip.y},
                 {foot.x + width / 2 - 1, foot.y - 6},
                 {foot.x - width / 2 + 1, foot.y - 6}},
                Shaded(kTrousers, hip.x - 8, hip.x + 8));
  float toe = profile ? (toesLeft ? -4 : 4) : 0;
  c.FillEllipse(foot.x + toe, foot.y - 3, profile ? 9 : 7, 4, Flat(kShoe));
}

void Legs(Canvas& c, const Pose& p) {
  float hipY = (p.coat ? 212 : 188) - p.bob;  // the jacket is shorter than the coat
  if (p.cls == 1 || p.cls >= 3) {
    // The profile and the diagonals: the feet step along the walking direction (see FootAt).
    bool profile = p.cls == 1;
    float forward = Forward(p.cls), speed = SpeedAcross(p.cls);
    float spread = profile ? 0 : 5, hipX = kFootX + (profile ? 2 : 0);
    for (int leg = 0; leg < 2; ++leg) {
      Foot f = p.phase < 0 ? Foot{0, 0} : FootAt(p.phase + leg * 0.5f, speed);
      float x = kFootX + (profile ? 3 : 0) + (leg ? spread : -spread) + forward * f.along;
      Leg(c, {hipX + (leg ? spread : -spread) * 1.6f, hipY}, {x, kFootY - f.lift}, 13, forward < 0,
          true);
    }
    return;
  }
  for (int leg = 0; leg < 2; ++leg) {
    float s = leg ? -p.swing : p.swing;
    float lift = std::max(0.0f, s) * 5;
    float x = kFootX + (leg ? 10 : -10);
    Leg(c, {x, hipY}, {x, kFootY - lift}, 13, false, false);
  }
}

void Body(Canvas& c, const Pose& p) {
  float top = 84 - p.bob, hem = (p.coat ? 226 : 200) - p.bob;
  float half = 27 * p.width + 4, hemHalf = 31 * p.width + 4;
  float sway = p.swing * 2;
  Rgb cloth = p.coat ? kCoat : kJacket;
  float cx = kFootX + (p.cls == 1 ? 2 : 0);
  c.FillPolygon({{cx - half + 4, top},
                 {cx + half - 4, top},
                 {cx + half, top + 12},
                 {cx + hemHalf + sway, hem},
                 {cx - hemHalf + sway, hem},
                 {cx - half, top + 12}},
                Shaded(cloth, cx - half, cx + half));
  // The belt, and for the coat its lapels, buttons and the slit at the back.
  c.FillRect(cx - half - 1, 148 - p.bob, cx + half + 1, 155 - p.bob, Flat(Scale(cloth, 0.55f)));
  if (p.cls == 0 || p.cls == 3) {
    float lx = p.cls == 3 ? -6 : 0;
    c.FillPolygon({{cx - 12 + lx, top},
                   {cx + 12 + lx, top},
                   {cx + 2 + lx, top + 50},
                   {cx - 2 + lx, top + 50}},
                  Flat(p.coat ? kJacket : Hex(0xd8d4c8)));
    c.FillPolygon({{cx - 3 + lx, top + 2}, {cx + 3 + lx, top + 2}, {cx + lx, top + 40}},
                  Flat(Hex(0x7a1e1e)));  // the tie
    if (!p.coat) {  // the shoulder holster's strap and the holster under the left arm
      c.Line({cx + half - 8, top + 2}, {cx + half - 4, top + 58}, 4, Hex(0x3a2214));
      c.FillEllipse(cx + half - 5, top + 64, 5, 9, Flat(Hex(0x4a2a16)));
    }
    if (p.coat)
      for (int b = 0; b < 3; ++b)
        for (float bx : {-9.0f, 9.0f})
          c.FillEllipse(cx + bx + lx, top + 80 + b * 24, 2.2f, 2.2f, Flat(kCoatDark));
  } else if (p.cls == 2 || p.cls == 4) {
    c.FillRect(cx - 1, top + 100, cx + 1, hem, Flat(kCoatDark));
    c.FillRect(cx - half + 2, top, cx + half - 2, top + 14, Flat(Scale(cloth, 0.8f)));  // collar
  }
}

void Arms(Canvas& c, const Pose& p) {
  float top = 88 - p.bob;
  Rgb cloth = p.coat ? kCoat : kJacket;
  if (p.cls == 1) {
    Pt shoulder = {kFootX + 4, top + 4}, hand = {kFootX + 4 + p.swing * 18, 190 - p.bob};
    c.Line(shoulder, hand, 14, Scale(cloth, 0.85f));
    c.FillEllipse(hand.x, hand.y + 6, 5, 6, Flat(kSkin));
    return;
  }
  float half = 27 * p.width + 4;
  for (int side = -1; side <= 1; side += 2) {
    float forward = side * p.swing * 4;
    Pt shoulder = {kFootX + side * (half - 3), top + 6},
       hand = {kFootX + side * (half + 3), 188 - p.bob + forward};
    if (side < 0 && p.wave >= 0) {
      // Upper arm out and up to the elbow, the forearm up; the hand swings about it.
      Pt elbow = {shoulder.x - 12, shoulder.y - 6};
      hand = {elbow.x + (p.wave == 1 ? -10.0f : p.wave == 2 ? 8.0f : 0.0f), elbow.y - 40};
      c.Line(shoulder, elbow, 12, Scale(cloth, 1.05f));
      c.Line(elbow, hand, 11, Scale(cloth, 1.05f));
      c.FillEllipse(hand.x, hand.y - 4, 5, 7, Flat(kSkin));
      continue;
    }
    c.Line(shoulder, hand, 12, Scale(cloth, side < 0 ? 1.05f : 0.75f));
    if (p.cls != 2)
      c.FillEllipse(hand.x, hand.y + 6, 5, 6, Flat(Scale(kSkin, side < 0 ? 1 : 0.8f)));
  }
}

void Head(Canvas& c, const Pose& p) {
  float cy = 56 - p.bob, cx = kFootX + p.headDx;
  bool face = p.cls == 0 || p.cls == 1 || p.cls == 3;
  c.FillRect(cx - 6, cy + 14, cx + 6, cy + 30, Flat(Scale(kSkin, 0.75f)));  // the neck
  c.FillEllipse(cx, cy, 14, 19, face ? Shaded(kSkin, cx - 14, cx + 14) : Flat(kHair));
  if (p.cls == 0) {
    for (float ex : {-6.0f, 6.0f}) c.FillEllipse(cx + ex, cy - 2, 2.2f, 1.6f, Flat(Hex(0x1a1010)));
    c.FillRect(cx - 1, cy, cx + 2, cy + 8, Flat(Scale(kSkin, 0.8f)));
    c.FillRect(cx - 5, cy + 11, cx + 5, cy + 13, Flat(Hex(0x6a3028)));
  } else if (p.cls == 3) {
    for (float ex : {-9.0f, 1.0f}) c.FillEllipse(cx + ex, cy - 2, 2, 1.6f, Flat(Hex(0x1a1010)));
    c.FillPolygon({{cx - 8, cy - 1}, {cx - 14, cy + 7}, {cx - 8, cy + 8}},
                  Flat(Scale(kSkin, 0.9f)));
    c.FillRect(cx - 9, cy + 11, cx - 1, cy + 13, Flat(Hex(0x6a3028)));
    c.FillEllipse(cx + 10, cy + 2, 3, 5, Flat(Scale(kSkin, 0.8f)));  // the ear
  } else if (p.cls == 1) {
    c.FillPolygon({{cx - 12, cy - 4}, {cx - 19, cy + 6}, {cx - 12, cy + 8}}, Flat(kSkin));
    c.FillEllipse(cx - 7, cy - 2, 1.8f, 1.6f, Flat(Hex(0x1a1010)));
    c.FillRect(cx - 12, cy + 11, cx - 6, cy + 13, Flat(Hex(0x6a3028)));
    c.FillEllipse(cx + 10, cy - 2, 5, 12, Flat(kHair));  // the back of the head
    c.FillEllipse(cx + 3, cy + 1, 3, 5, Flat(Scale(kSkin, 0.8f)));
  } else if (p.cls == 4) {
    c.FillEllipse(cx + 11, cy + 2, 3, 5, Flat(Scale(kSkin, 0.8f)));
  }
  // The turned-up collar.
  c.FillPolygon({{cx - 16, cy + 22}, {cx + 16, cy + 22}, {cx + 20, cy + 34}, {cx - 20, cy + 34}},
                Shaded(p.coat ? kCoat : kJacket, cx - 20, cx + 20));
  // The fedora: crown with its dent, the band, and the brim.
  float brimDx = p.cls == 1 ? -4 : (p.cls == 3 ? -2 : 0);
  c.FillEllipse(cx + brimDx, cy - 18, p.cls == 1 ? 27 : 26, 6, Shaded(kHat, cx - 26, cx + 26));
  c.FillPolygon({{cx - 15, cy - 20},
                 {cx - 13, cy - 40},
                 {cx, cy - 44},
                 {cx + 13, cy - 40},
                 {cx + 15, cy - 20}},
                Shaded(kHat, cx - 15, cx + 15));
  c.FillRect(cx - 15, cy - 27, cx + 15, cy - 21, Flat(kBand));
  c.FillPolygon({{cx - 4, cy - 43}, {cx + 4, cy - 43}, {cx, cy - 34}}, Flat(Scale(kHat, 0.6f)));
}

Pose PoseOf(int cls, float phase, bool coat) {
  Pose p{cls, 0, 0, coat, 1, 0, phase};
  if (phase >= 0) {
    p.swing = std::sin(phase * 6.2831853f);
    p.bob = std::fabs(std::cos(phase * 6.2831853f)) * 3;
  }
  if (cls == 1) p.width = 0.55f, p.headDx = -3;
  if (cls == 3) p.width = 0.85f, p.headDx = -3;
  if (cls == 4) p.width = 0.85f, p.headDx = 3;
  return p;
}

Canvas PaintFigure(const Pose& p) {
  Canvas c(kHeroWidth, kHeroHeight);
  int cls = p.cls;
  // The far arm goes behind the body in the back views; legs are always behind the coat.
  Legs(c, p);
  if (cls == 2 || cls == 4) Arms(c, p);
  Body(c, p);
  if (cls != 2 && cls != 4) Arms(c, p);
  Head(c, p);
  return c;
}

}  // namespace

Canvas PaintHero(int cls, float phase, bool coat) {
  return PaintFigure(PoseOf(cls, phase, coat));
}

Canvas PaintHeroWaving(int stage, bool coat) {
  Pose p = PoseOf(0, -1, coat);
  p.wave = stage;
  return PaintFigure(p);
}

Canvas Lowered(const Canvas& figure, int depth) {
  if (depth == 0) return figure;
  Canvas out(kHeroWidth, kHeroHeight);
  int waist = 150;
  out.Draw(figure.Crop(0, waist + depth, kHeroWidth, kHeroHeight - waist - depth), 0,
           waist + depth);
  out.Draw(figure.Crop(0, 0, kHeroWidth, waist), 0, depth);
  return out;
}

// The floor shadow of a class: a small mask whose feet point is the engine's shadow anchor for
// the class's directions (their walking and standing anchors averaged), in the middle of its
// width, so that the mirrored mask keeps the feet in place too.
constexpr float kShadowFeet[5][2] = {{48, 22}, {60, 15}, {50, 24}, {55, 19}, {52, 23}};
Canvas PaintHeroShadow(int cls, float phase) {
  float fx = kShadowFeet[cls][0], fy = kShadowFeet[cls][1];
  Canvas c(int(2 * fx), int(2 * fy));
  float s = phase >= 0 ? std::sin(phase * 6.2831853f) : 0;
  float length = (cls == 1 ? 0.8f : 0.6f) * fx;
  c.FillEllipse(fx, fy, length + s * 4, 0.45f * fy, Flat(Hex(0x101010)));
  return c;
}

// The general shadow: an oval whose middle is the anchor of the general mask (55, 14).
Canvas PaintGeneralShadow() {
  Canvas c(110, 28);
  c.FillEllipse(55, 14, 44, 9, Flat(Hex(0x101010)));
  return c;
}

// The face's skin at a point of the portrait; the parts lie on the same skin, so that they
// only show what changes. Outside the face they are transparent.
constexpr float kFaceX = 64, kFaceY = 66, kFaceRx = 31, kFaceRy = 38;
void FaceSkin(Canvas& c, int x0, int y0) {
  Paint skin = Shaded(kSkin, kFaceX - kFaceRx, kFaceX + kFaceRx);
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) {
      float u = (x0 + x + 0.5f - kFaceX) / kFaceRx, v = (y0 + y + 0.5f - kFaceY) / kFaceRy;
      if (u * u + v * v < 1) c.Blend(x, y, skin(x0 + x + 0.5f, y0 + y + 0.5f), 1);
    }
}

Canvas PaintFace(bool coat, Pt eyes, Pt mouth) {
  Canvas c(128, 128);
  c.FillPolygon({{14, 128}, {30, 104}, {98, 104}, {114, 128}},
                Shaded(coat ? kCoat : kJacket, 14, 114));
  c.FillPolygon({{54, 104}, {74, 104}, {64, 128}}, Flat(Hex(0xd8d4c8)));
  c.FillRect(56, 92, 72, 108, Flat(Scale(kSkin, 0.75f)));  // the neck
  c.FillEllipse(kFaceX, kFaceY, kFaceRx, kFaceRy,
                Shaded(kSkin, kFaceX - kFaceRx, kFaceX + kFaceRx));
  c.FillEllipse(33, 66, 4, 8, Flat(Scale(kSkin, 0.85f)));  // the ears
  c.FillEllipse(95, 66, 4, 8, Flat(Scale(kSkin, 0.7f)));
  c.Draw(PaintEyes(int(eyes.x), int(eyes.y), 0), int(eyes.x), int(eyes.y));
  c.FillPolygon({{62, eyes.y + 10}, {66, eyes.y + 10}, {69, mouth.y - 2}, {60, mouth.y - 2}},
                Flat(Scale(kSkin, 0.82f)));  // the nose
  c.Draw(PaintMouth(int(mouth.x), int(mouth.y), 0), int(mouth.x), int(mouth.y));
  c.FillEllipse(64, 30, 56, 9, Shaded(kHat, 8, 120));
  c.FillPolygon({{34, 30}, {38, 4}, {64, 0}, {90, 4}, {94, 30}}, Shaded(kHat, 34, 94));
  c.FillRect(34, 18, 94, 27, Flat(kBand));
  c.FillPolygon({{58, 2}, {70, 2}, {64, 14}}, Flat(Scale(kHat, 0.6f)));
  return c;
}

Canvas PaintEyes(int x0, int y0, int stage) {
  int width = kFaceSize - 2 * x0;
  Canvas c(width, 14);
  FaceSkin(c, x0, y0);
  float open = stage == 0 ? 3.5f : (stage == 1 ? 1.6f : 0.5f);
  for (float x : {width * 0.25f, width * 0.75f}) {
    c.FillEllipse(x, 8, 7, open, Flat(Hex(0xf0ece0)));
    if (stage < 2) c.FillEllipse(x, 8, 2.6f, std::min(open, 2.6f), Flat(Hex(0x2a2018)));
    c.FillRect(x - 8, 1, x + 8, 3, Flat(kHair));  // the brow
  }
  return c;
}

Canvas PaintMouth(int x0, int y0, int stage) {
  int width = kFaceSize - 2 * x0;
  Canvas c(width, 16);
  FaceSkin(c, x0, y0);
  c.FillEllipse(width / 2.0f, 7, 11 - stage, 1 + stage * 1.3f, Flat(Hex(0x5a1e1a)));
  return c;
}
