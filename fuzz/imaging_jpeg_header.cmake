# JPEG header reader (IsJpeg, GetSize, Exif orientation); the decoder, stored and upright, and
# the upright copy.
fl_add_fuzzer(imaging_jpeg_header_fuzz imaging_jpeg_header.cpp fl_imaging)
fl_add_fuzzer(imaging_jpeg_decode_fuzz imaging_jpeg_decode.cpp fl_imaging)
