// The interface's remembered settings, kept in the page's localStorage, apart from the database.
// A storage that cannot be read or written (switched off, full, refused) is logged and treated as
// empty, so the interface still works with its defaults.
import { logFailure } from "../../lib/diagnostic-log";

export const UiSettingsStore = {
  get(key: string): string | null {
    try {
      return localStorage.getItem(key);
    } catch (failure) {
      logFailure(failure);
      return null;
    }
  },

  set(key: string, value: string): void {
    try {
      localStorage.setItem(key, value);
    } catch (failure) {
      logFailure(failure);
    }
  },
};
