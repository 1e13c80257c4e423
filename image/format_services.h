// Joins the image model to the metadata and format code: installs the metadata
// carrier's services, the own newsphoto, EPS and DCS, TIFF and JPEG readers, the
// info-block trailer reader, the JPEG, TIFF-in-memory and Photoshop APP13 encoders, the
// web-palette mappings, the base text services (and, in the product, the file record
// reader of metadata files and side streams) and the caption band's drawing (in the
// product).
// Start-up calls it once, before any image is loaded or written.
#pragma once

void InstallImageFormatServices();

// The text services of the build: the base character maps, and in the product the
// locale's comparison and date texts (format_text_services_*.cpp).
void InstallImageTextServices();
