// What the header menu's four data-transfer entries start. The flows report their own outcome in
// message boxes and never fail, so the menu only starts them.
import * as databaseCopy from "../transfer/database-copy-flows";
import * as exchange from "../transfer/exchange-flows";

export function onExportSync(): void {
  void exchange.onExportSync();
}

export function onImportSync(): void {
  void exchange.onImportSync();
}

export function onExportData(): void {
  void databaseCopy.onExportData();
}

export function onImportData(): void {
  void databaseCopy.onImportData();
}
