// Joins the readers of the further inputs to image loading: the Scitex CT, camera raw and
// Photo CD readers into their reader slots, ChoosePhotoCdLevel as the Photo CD level
// chooser, the pack decoder as the image-file library's Photo CD path, and
// FindPhotoshopResourcesInFile as the metadata pickup of Photoshop files. Called by
// InstallImageFormatServices, after the metadata services are installed.
#pragma once

void InstallExtraInputReaders();
