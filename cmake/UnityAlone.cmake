# Sources compiled on their own in a unity build (see QvBuildSpeed.cmake): each shares a
# file-local name with another source of its target (files are matched by their name, wherever
# they lie). Renaming the name takes a file off the list.
set(QV_UNITY_ALONE
    src/backup/CompanyCopyRule.cpp
    src/backup/FileTransfer.cpp
    src/backup/RepairCompact.cpp
    src/backup/screens/RepairDB.cpp
    src/books/MarketEntry.cpp
    src/books/MarketWorkTable.cpp
    src/books/OpeningBalance.cpp
    src/books/OpeningNames.cpp
    src/books/PrinterSetupSave.cpp
    src/books/screens/AddAccounts.cpp
    src/books/screens/ConvertMarket.cpp
    src/books/screens/Enterprises.cpp
    src/books/screens/MarketValues.cpp
    src/books/screens/NewSet.cpp
    src/invoicing/DocumentStore.cpp
    src/invoicing/ItemFile.cpp
    src/invoicing/TrackingCodes.cpp
    src/invoicing/screens/QvSimpleInventory.cpp
    src/invoicing/screens/QvSimpleInvoice.cpp
    src/invoicing/screens/QvSimpleInvoiceGrid.cpp
    src/invoicing/screens/QvSimpleReports.cpp
    src/ledger/CapitalAssetDetails.cpp
    src/ledger/CapitalPosting.cpp
    src/ledger/CapitalSummary.cpp
    src/ledger/CompanionPostings.cpp
    src/ledger/DistributionLineWriter.cpp
    src/ledger/JournalEntry.cpp
    src/ledger/TransactionSave.cpp
    src/ledger/VendorFile.cpp
    src/ledger/VendorTemplate.cpp
    src/ledger/screens/CapitalPurchases.cpp
    src/ledger/screens/CapitalPurchasesControls.cpp
    src/ledger/screens/CapitalPurchasesEntry.cpp
    src/ledger/screens/CapitalPurchasesPosting.cpp
    src/ledger/screens/DBandCR.cpp
    src/ledger/screens/Reconciliation.cpp
    src/ledger/screens/TranSetups.cpp
    src/ledger/screens/TranSetupsGrid.cpp
    src/ledger/screens/TranSetupsGroups.cpp
    src/ledger/screens/TransactionsCommands.cpp
    src/ledger/screens/TransactionsGrid.cpp
    src/payroll/batch/TimeSheetBatchSheet.cpp
    src/payroll/batch/TimeSheetBatchStore.cpp
    src/payroll/batch/TimeSheetImport.cpp
    src/payroll/batch/screens/TimeSheetAuto.cpp
    src/payroll/employees/EmployeeCommands.cpp
    src/payroll/employees/EmployeeEntryRules.cpp
    src/payroll/employees/EmployeeRecord.cpp
    src/payroll/employees/SetupsRules.cpp
    src/payroll/employees/SsnCheck.cpp
    src/payroll/employees/screens/Setups.cpp
    src/payroll/employees/screens/SetupsAddressPage.cpp
    src/payroll/employees/screens/SetupsKeys.cpp
    src/payroll/employees/screens/SetupsPayPages.cpp
    src/payroll/employees/screens/SetupsTaxPages.cpp
    src/payroll/paychecks/PayLineRates.cpp
    src/payroll/paychecks/PaycheckController.cpp
    src/payroll/paychecks/PaycheckControllerCompute.cpp
    src/payroll/paychecks/PaycheckControllerStore.cpp
    src/payroll/paychecks/PaycheckPrint.cpp
    src/payroll/paychecks/PaycheckSearch.cpp
    src/payroll/paychecks/PaycheckStore.cpp
    src/payroll/paychecks/Withholding.cpp
    src/payroll/reports/EmployeeTimeSheetReport.cpp
    src/payroll/reports/ReportPickerLists.cpp
    src/payroll/reports/Split94Final.cpp
    src/payroll/reports/screens/ReportPickers.cpp
    src/payroll/reports/screens/ReportPickersReports.cpp
    src/payroll/setup/EmployerInfoRecord.cpp
    src/payroll/setup/PayrollCodes.cpp
    src/payroll/setup/PayrollDistribution.cpp
    src/payroll/setup/PayrollStartUp.cpp
    src/payroll/setup/TaxTableStore.cpp
    src/payroll/setup/screens/DeductionSetup.cpp
    src/payroll/setup/screens/DistributionBoxes.cpp
    src/payroll/setup/screens/EmployeerInfo.cpp
    src/payroll/setup/screens/LaborCodeSetup.cpp
    src/payroll/setup/screens/TaxTableSetup.cpp
    src/platform/basic/Format.cpp
    src/platform/db/Recordset.cpp
    src/platform/forms/DbGrid.cpp
    src/platform/forms/ListBox.cpp
    src/reports/BudgetLineChoice.cpp
    src/reports/Vendor1099Totals.cpp
    src/reports/screens/QvBudgetGrids.cpp
    src/reports/screens/ReportForm.cpp
    src/upkeep/DatabaseVerification.cpp
    tests/books_screens/EnterprisesTest.cpp
    tests/books_screens/VisibilityTest.cpp
    tests/data/ProgramDatabasesTest.cpp
    tests/ledger_screens/TransactionsVendorTest.cpp
    tests/payroll/batch/BatchTimeSheetStoreTest.cpp
    tests/payroll/batch/TimeSheetImportTest.cpp
    tests/payroll/paychecks/PaycheckSampleFarmTest.cpp
    tests/payroll/setup/TaxBracketsTest.cpp
    tests/payroll_screens/reports/ReportPickersTest.cpp
    tests/platform/db/RecordsetTest.cpp
    tests/platform/db/SavedQueryOrderTest.cpp
    tests/platform/files/ProgramFolderTest.cpp
    tests/platform/forms/DataControlTest.cpp
    tests/platform/forms/EntryRulesTest.cpp
    tests/platform/forms/FlexGridTest.cpp
    tests/platform/forms/HandlerGuardTest.cpp
    tests/platform/forms/ListBoxTest.cpp
    tests/platform/forms/MsgFormTest.cpp
    tests/platform/forms/ScreensTest.cpp
    tests/platform/forms/TabStripTest.cpp
    tests/platform/forms/TextBoxTest.cpp
    tests/platform/print/ReportPreviewTest.cpp
)

# Sources of the list above that share no file-local name with each other: each line is
# compiled as one translation unit. A clash between two of them shows as a "redefinition"
# error in a unity_alone_<id>_cxx.cxx file: move one of the two out of its line.
qv_unity_share(CompanyCopyRule.cpp FileTransfer.cpp RepairCompact.cpp)
qv_unity_share(CapitalAssetDetails.cpp CompanionPostings.cpp TransactionSave.cpp VendorFile.cpp)
qv_unity_share(Reconciliation.cpp TransactionsCommands.cpp)
qv_unity_share(TranSetups.cpp TransactionsGrid.cpp)
qv_unity_share(PaycheckSearch.cpp PayrollStartUp.cpp TimeSheetBatchSheet.cpp TimeSheetImport.cpp Withholding.cpp)
qv_unity_share(EmployeeEntryRules.cpp Split94Final.cpp SsnCheck.cpp)
qv_unity_share(EmployeeTimeSheetReport.cpp ReportPickerLists.cpp TimeSheetBatchStore.cpp)
qv_unity_share(EmployerInfoRecord.cpp PayLineRates.cpp)
qv_unity_share(PaycheckController.cpp PaycheckControllerCompute.cpp PaycheckControllerStore.cpp)
qv_unity_share(Setups.cpp SetupsAddressPage.cpp SetupsKeys.cpp SetupsPayPages.cpp SetupsTaxPages.cpp)
qv_unity_share(DbGrid.cpp ListBox.cpp)
qv_unity_share(DataControlTest.cpp EntryRulesTest.cpp FlexGridTest.cpp ListBoxTest.cpp MsgFormTest.cpp ScreensTest.cpp TabStripTest.cpp TextBoxTest.cpp)
qv_unity_share(RecordsetTest.cpp SavedQueryOrderTest.cpp)
