// Identifiers of the image-processing options sheet, the monitor page and the
// new-channel wizard that the dialog numbers of their windows do not give: labels
// whose texts come from the language texts, and the crop-frame icons.
#pragma once

#define IDD_RESIZEPAGE 174
#define IDD_CROPFRAME 169
#define IDD_LABFILTERPAGE 299
#define IDD_USMPAGE 147
#define IDD_DUSTPAGE 149
#define IDD_AUTOLEVELSPAGE 148
#define IDD_MONITORPAGE 177
#define IDD_NEWCHANNELNAME 181
#define IDD_NEWCHANNELINPUT 182
#define IDD_NEWCHANNELOUTPUT 183
#define IDD_NEWCHANNELFORMAT 184
#define IDD_NEWCHANNELFORMATPLAIN 309
#define IDB_WIZARDPICTURE 143

// Labels of the Resolution page.
#define IDC_RESIZE_MBYTE 17401
// Labels of the Lab Filter page: radius, amount and threshold of each group.
#define IDC_LAB_LBLUR_RADIUS 17411
#define IDC_LAB_LUSM_AMOUNT 17412
#define IDC_LAB_LUSM_RADIUS 17413
#define IDC_LAB_LUSM_THRESHOLD 17414
#define IDC_LAB_LDUST_RADIUS 17415
#define IDC_LAB_LDUST_THRESHOLD 17416
#define IDC_LAB_ABLUR_RADIUS 17417
#define IDC_LAB_BBLUR_RADIUS 17418
#define IDC_LAB_ADUST_RADIUS 17419
#define IDC_LAB_ADUST_THRESHOLD 17420
#define IDC_LAB_BDUST_RADIUS 17421
#define IDC_LAB_BDUST_THRESHOLD 17422
// Labels of the Unsharp Mask page.
#define IDC_USM_AMOUNT 17431
#define IDC_USM_RADIUS 17432
#define IDC_USM_THRESHOLD 17433
// Labels of the Auto Contrast page.
#define IDC_AUTO_BLACKPERCENT 17441
#define IDC_AUTO_WHITEPERCENT 17442
// Labels of the Monitor Setup page: the white point's and the phosphors' X and Y.
#define IDC_MON_WHITEX 17451
#define IDC_MON_WHITEY 17452
#define IDC_MON_REDX 17453
#define IDC_MON_REDY 17454
#define IDC_MON_GREENX 17455
#define IDC_MON_GREENY 17456
#define IDC_MON_BLUEX 17457
#define IDC_MON_BLUEY 17458
