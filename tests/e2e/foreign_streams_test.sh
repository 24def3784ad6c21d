#!/usr/bin/env bash
# zettutil render on the streams of other drivers: ghostscript's printer
# devices and CUPS's raster filters make a document of ours into Epson,
# IBM, PCL 5 and PCL XL streams, and each drawn page must match the raster
# ghostscript drew of the same document (foreign_streams.py tells how).
. "$(dirname "$0")/lib.sh"

dir=$(make_folder foreign)
check "the streams of other drivers are drawn as ghostscript drew their document" \
    python3 "$(dirname "$0")/foreign_streams.py" "$dir/zettutil" "$WORK"
finish
