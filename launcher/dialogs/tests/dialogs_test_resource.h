/*
 * Ids of the tests' progress host dialog and of the progress bar inside it.
 */
#pragma once
#define IDD_PROGRESS_HOST 300
#define IDC_TEST_PROGRESS 3001
