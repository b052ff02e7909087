// Pictures: the .BM and .PBM writers and readers, unpacking, and loading from archives and files.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "draw/picture_file.h"
#include "formats/picture_format.h"
#include "io_fixture.h"
#include "pak_samples.h"
#include "picture_samples.h"

namespace {

using picsamples::Form;

std::vector<std::pair<int, std::string>> calls;

// Never asks for a retry, so each fault is reported once.
bool Record(int8_t code, const char* name) {
  calls.push_back({code, name});
  return false;
}

// Tests compare picture objects with file bytes through this raw copy, since a written file equals
// the object's own bytes.
std::vector<uint8_t> BytesOf(const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  return std::vector<uint8_t>(b, b + n);
}

// The plain form of a packed picture, through UnpackPicture8 into a block of exactly its size.
std::vector<uint8_t> Unpacked(const std::vector<uint8_t>& packed) {
  // Capacity from the head's width and height is exactly the plain size, so the result is the
  // plain file form.
  size_t capacity =
      static_cast<size_t>(Picture8Bytes(PictureWidth(packed.data()), PictureHeight(packed.data())));
  Picture8Ptr p = NewPicture8(PictureWidth(packed.data()), PictureHeight(packed.data()));
  EXPECT_EQ(UnpackPicture8(packed.data(), packed.size(), p.get(), capacity), PictureCheck::Ok);
  return BytesOf(p.get(), capacity);
}

TEST(PictureFormat, WritersAndReadersAgree) {
  Picture16Ptr p16 = picsamples::Picture16Of(37, 11, 1);
  std::vector<uint8_t> bm = WritePicture16(*p16);
  // A 4-byte head and 2 bytes per pixel: 37x11 gives 818.
  ASSERT_EQ(bm.size(), 4u + 2 * 37 * 11);
  EXPECT_EQ(bm, BytesOf(p16.get(), bm.size()));
  EXPECT_EQ(CheckPicture16(bm.data(), bm.size()), PictureCheck::Ok);

  for (auto [width, height] : {std::pair{1, 1}, {37, 11}, {640, 3}}) {
    Picture8Ptr p8 = picsamples::Picture8Of(width, height, 2);
    // A 260-byte head, 4 bytes of width and height and 128 two-byte colours, then one byte per
    // pixel.
    size_t bytes = 260 + size_t{static_cast<size_t>(width)} * height;
    std::vector<uint8_t> plain = WritePicture8(*p8), packed = WritePackedPicture8(*p8);
    EXPECT_EQ(plain, BytesOf(p8.get(), bytes));
    EXPECT_EQ(CheckPicture8(plain.data(), plain.size()), PictureCheck::Ok);
    EXPECT_EQ(CheckPackedPicture8(packed.data(), packed.size()), PictureCheck::Ok);
    EXPECT_EQ(Unpacked(packed), plain) << width << "x" << height;
    // Only pictures wider than one pixel are held to a smaller packed form.
    if (width > 1) {
      EXPECT_LT(packed.size(), plain.size());
    }
  }

  // Without runs the packed form is the plain one; odd pixel bytes are written even.
  Picture8Ptr p = NewPicture8(4, 1);
  p->colours[1] = 0x1234;
  const uint8_t pixels[] = {2, 3, 0, 2};
  std::memcpy(p->Pixels(), pixels, 4);
  std::vector<uint8_t> plain = WritePicture8(*p);
  EXPECT_EQ(WritePackedPicture8(*p), plain);
  // Pixel 3 is written as 2, its low bit cleared.
  EXPECT_EQ(std::vector<uint8_t>(plain.begin() + 260, plain.end()),
            (std::vector<uint8_t>{2, 2, 0, 2}));
}

// Bytes 0x04, 0x07 0x00, 0x07 0x03, 0x08, 0x09 0x01 unpack as 4, no 6s, three 6s, 8 and one 8: six
// pixels for 3x2; the trailing 0xEE 0x07 is not read.
TEST(PictureFormat, PackedRunsExpandAsWritten) {
  std::vector<uint8_t> hand = picsamples::HandPacked();
  ASSERT_EQ(CheckPackedPicture8(hand.data(), hand.size()), PictureCheck::Ok);
  std::vector<uint8_t> plain = Unpacked(hand);
  // The 260-byte head passes through unchanged.
  EXPECT_EQ(std::vector<uint8_t>(plain.begin(), plain.begin() + 260),
            std::vector<uint8_t>(hand.begin(), hand.begin() + 260));
  // A run of n pixels stands for value - 1; a count of 0 gives none; bytes after are ignored.
  EXPECT_EQ(std::vector<uint8_t>(plain.begin() + 260, plain.end()),
            (std::vector<uint8_t>{4, 6, 6, 6, 8, 8}));
}

TEST(PictureFormat, UnpackNeverWritesPastItsTarget) {
  std::vector<uint8_t> packed = picsamples::Write(Form::PackedPbm, 30, 20, 4);
  // 260 head bytes plus 600 pixels.
  const size_t need = 260 + 30 * 20;
  struct Case {
    const char* what;
    std::vector<uint8_t> packed;
    size_t capacity;
    PictureCheck check;
  };
  std::vector<uint8_t> overshoot = packed;
  // Height 19 gives room for 19 rows while the runs fill 20.
  picsamples::Put16(overshoot, 2, 19);  // the runs now give one row too many
  const Case cases[] = {
      {"exact", packed, need, PictureCheck::Ok},
      {"one byte short", packed, need - 1, PictureCheck::TargetTooSmall},
      {"smaller than the head", packed, 100, PictureCheck::TargetTooSmall},
      {"runs past the end", overshoot, need, PictureCheck::RunPastEnd},
      {"truncated", {packed.begin(), packed.end() - 5}, need, PictureCheck::RunsEndEarly},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> block(need + 64, 0xAB);
    auto* target = new (block.data()) Picture8;
    // Repaints the whole block, fields too, so any byte the unpacker writes shows.
    std::memset(block.data(), 0xAB, block.size());
    EXPECT_EQ(UnpackPicture8(c.packed.data(), c.packed.size(), target, c.capacity), c.check)
        << c.what;
    // A target refused as too small must stay untouched; others may change only bytes within their
    // capacity.
    size_t untouched = c.check == PictureCheck::TargetTooSmall ? 0 : c.capacity;
    for (size_t i = untouched; i < block.size(); ++i)
      ASSERT_EQ(block[i], 0xAB) << c.what << ": byte " << i;
    if (c.check == PictureCheck::Ok) {
      EXPECT_EQ(target->width, 30) << c.what;
    } else if (untouched > 0) {
      // A target refused after unpacking began is left with width and height 0.
      EXPECT_EQ(target->width | target->height, 0) << c.what << ": a refused target draws nothing";
    }
  }
}

class PictureLoadTest : public IoTest {
 protected:
  void SetUp() override {
    IoTest::SetUp();
    calls.clear();
    // File-layer faults are recorded too, not only archive ones.
    SetFileErrorHandler(Record);
  }
  int OpenArchive(const std::vector<PakItem>& items) {
    std::string name = Write("PICTURES.PAK", paksamples::Archive(items));
    return OpenPak(name.c_str(), Record);
  }
};

// Each form loaded from an archive member and from a file, as the bytes it holds (empty: refused).
std::vector<uint8_t> LoadAs(Form form, int archive, const char* name) {
  // A negative archive means name is a file path.
  bool file = archive < 0;
  if (form == Form::Bm) {
    Picture16Ptr p = file ? LoadPicture16File(name) : LoadPicture16(archive, name);
    return p ? BytesOf(p.get(), static_cast<size_t>(Picture16Bytes(p->width, p->height)))
             : std::vector<uint8_t>();
  }
  if (form == Form::Pbm) {
    Picture8Ptr p = file ? LoadPicture8File(name) : LoadPicture8(archive, name);
    return p ? BytesOf(p.get(), static_cast<size_t>(Picture8Bytes(p->width, p->height)))
             : std::vector<uint8_t>();
  }
  PackedPicture8 p = file ? LoadPackedPicture8File(name) : LoadPackedPicture8(archive, name);
  // The packed form is checked against its loaded bytes, not an unpacked picture.
  return p ? BytesOf(p.bytes.get(), p.size) : std::vector<uint8_t>();
}

TEST_F(PictureLoadTest, GoodPicturesLoadFromArchivesAndFiles) {
  // Odd lengths too, for the block of the size rounded up to even plus 2.
  std::vector<uint8_t> odd = picsamples::Write(Form::Pbm, 3, 3, 5);
  odd[260] = 0x03;  // an odd plain byte: read as offset 2
  // The 3x3 plain picture is 269 bytes, an odd length.
  const std::pair<Form, std::vector<uint8_t>> pictures[] = {
      {Form::Bm, picsamples::Write(Form::Bm, 1016, 480, 1)},
      {Form::Bm, picsamples::Write(Form::Bm, 1, 1, 2)},
      {Form::Pbm, picsamples::Write(Form::Pbm, 101, 33, 3)},
      {Form::Pbm, odd},
      {Form::PackedPbm, picsamples::Write(Form::PackedPbm, 320, 200, 4)},
      {Form::PackedPbm, picsamples::HandPacked()},
  };
  std::vector<PakItem> items;
  for (const auto& [form, bytes] : pictures)
    items.push_back({"P" + std::to_string(items.size()) + ".BM", bytes});
  int pak = OpenArchive(items);
  ASSERT_GE(pak, 0);
  for (size_t i = 0; i < items.size(); ++i) {
    Form form = pictures[i].first;
    // Lower-case requests: the archive finds the upper-case member, and the file is written under
    // the same lower-case name.
    std::string lower = "p" + std::to_string(i) + ".bm";
    EXPECT_EQ(LoadAs(form, pak, lower.c_str()), items[i].data) << i;
    EXPECT_EQ(LoadAs(form, -1, Write(lower, items[i].data).c_str()), items[i].data) << i;
  }
  Picture8Ptr p = LoadPicture8(pak, "P3.BM");
  ASSERT_TRUE(p);
  // P3's first pixel, 0x03, resolves to colours[1] as 2 would.
  EXPECT_EQ(p->Colour(p->Pixels()[0]), p->colours[1]);
  EXPECT_TRUE(calls.empty());

  // A missing picture goes through the layers' own error handlers.
  EXPECT_FALSE(LoadPicture16(pak, "NONE.BM"));
  // The archive load reports to the archive's handler with the upper-cased name, the file load to
  // the file handler with its full path.
  EXPECT_FALSE(LoadPackedPicture8File(Path("NONE.PBM").c_str()));
  EXPECT_EQ(calls, (std::vector<std::pair<int, std::string>>{{kOpenError, "NONE.BM"},
                                                             {kOpenError, Path("NONE.PBM")}}));
}

TEST_F(PictureLoadTest, HostilePicturesAreRefused) {
  using CheckFn = PictureCheck (*)(const uint8_t*, size_t);
  // Indexed by Form, in its order Bm, Pbm, PackedPbm.
  const CheckFn check[] = {CheckPicture16, CheckPicture8, CheckPackedPicture8};
  std::vector<picsamples::Hostile> hostile = picsamples::HostilePictures();
  std::vector<PakItem> items;
  for (const picsamples::Hostile& h : hostile)
    if (!h.bytes.empty()) items.push_back({"H" + std::to_string(items.size()), h.bytes});
  int pak = OpenArchive(items);
  ASSERT_GE(pak, 0);
  size_t member = 0;
  for (const picsamples::Hostile& h : hostile) {
    std::string what =
        std::string(h.what) + " (form " + std::to_string(static_cast<int>(h.form)) + ")";
    EXPECT_EQ(check[static_cast<int>(h.form)](h.bytes.data(), h.bytes.size()), h.check) << what;
    if (h.form == Form::PackedPbm) {
      // A 1 MiB target: a picture whose plain size is larger, such as 65535x65535, must come back
      // TargetTooSmall, unless a short head or a zero side is found first.
      std::vector<uint8_t> block(1 << 20);
      auto* target = new (block.data()) Picture8;
      PictureCheck unpacked = UnpackPicture8(h.bytes.data(), h.bytes.size(), target, block.size());
      if (h.check == PictureCheck::ShortHead || h.check == PictureCheck::ZeroSize ||
          Picture8Bytes(PictureWidth(h.bytes.data()), PictureHeight(h.bytes.data())) <=
              block.size()) {
        EXPECT_EQ(unpacked, h.check) << what;
      } else {
        EXPECT_EQ(unpacked, PictureCheck::TargetTooSmall) << what;
      }
    }
    if (!h.bytes.empty()) {
      EXPECT_TRUE(LoadAs(h.form, pak, ("H" + std::to_string(member++)).c_str()).empty()) << what;
    }
    EXPECT_TRUE(LoadAs(h.form, -1, Write("HOSTILE", h.bytes).c_str()).empty()) << what;
  }
  // No refusal reaches the handler.
  EXPECT_TRUE(calls.empty()) << "a refused picture shows no box";
}

}  // namespace
