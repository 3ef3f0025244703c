// What the header menu's four data-transfer entries start. The flows report their own outcome in
// message boxes; the menu only starts them.

export function onExportSync(): void {}

export function onImportSync(): void {}

export function onExportData(): void {}

export function onImportData(): void {}
