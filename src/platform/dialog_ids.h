/* Resource and control ids of the configuration dialog, shared by its
   resource script and the code that drives it. Plain definitions: the
   resource compiler reads this file too. */
#ifndef KOVA_PLATFORM_DIALOG_IDS_H
#define KOVA_PLATFORM_DIALOG_IDS_H

/* The dialog and its three tab pages, one resource each, in tab order. */
#define KOVA_IDD_DIALOG 2000
#define KOVA_IDD_PAGE_CONFIGURATION 1022
#define KOVA_IDD_PAGE_MICROCODE 1023
#define KOVA_IDD_PAGE_ROM_INFO 1024

/* The dialog's own controls; OK and Cancel keep the system's ids. */
#define KOVA_IDC_OK 1
#define KOVA_IDC_CANCEL 2
#define KOVA_IDC_TABS 4001
#define KOVA_IDC_CAPTURE_SCENE 1028

/* Configuration page. */
#define KOVA_IDC_WINDOW_MODE_LABEL 3007
#define KOVA_IDC_WINDOW_MODE 3004
#define KOVA_IDC_FULL_SCREEN_MODE_LABEL 3008
#define KOVA_IDC_FULL_SCREEN_MODE 3005
#define KOVA_IDC_DUMP_TEXTURE 3002
#define KOVA_IDC_VRML_OUTPUT 3003
#define KOVA_IDC_GAMMA_LABEL 3009
#define KOVA_IDC_GAMMA 4019
#define KOVA_IDC_RENDER_RESOLUTION_LABEL 3016
#define KOVA_IDC_RENDER_RESOLUTION 3006
#define KOVA_IDC_SAVE_GLOBAL 1026

/* Microcode page. */
#define KOVA_IDC_FAMILY_LIST 1015
#define KOVA_IDC_FAMILY_NOTE 3010
#define KOVA_IDC_FRAME_BUFFER 1013
#define KOVA_IDC_FOG_EMULATION 1014
#define KOVA_IDC_FORCE_DEPTH 1018
#define KOVA_IDC_APPLY 1027
#define KOVA_IDC_SAVE_SELECTION 1019

/* Rom information page. */
#define KOVA_IDC_ROM_GROUP 4003
#define KOVA_IDC_SECTION_NAME_LABEL 3011
#define KOVA_IDC_SECTION_NAME 3014
#define KOVA_IDC_INTERNAL_NAME_LABEL 3012
#define KOVA_IDC_INTERNAL_NAME 3015
#define KOVA_IDC_COMMENTS_LABEL 3013
#define KOVA_IDC_COMMENTS 2001

#endif
