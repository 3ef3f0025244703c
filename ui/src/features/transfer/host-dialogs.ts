// The native file dialogs and the confirmation box, as the transfer flows ask for them.
import { callHost } from "../../lib/call-host";

export interface FileFilter {
  name: string;
  extensions: string[];
}

export interface SaveDialogOptions {
  title: string;
  defaultPath: string;
  filters: FileFilter[];
}

/** The chosen path; null when the user cancels (the dialog answers null or an empty path then). */
export async function chooseSavePath(options: SaveDialogOptions): Promise<string | null> {
  const path = await callHost<string | null>("plugin:dialog|save", { options });
  return path === "" ? null : path;
}

/** One chosen file; null when the user cancels, and should the dialog ever answer several. */
export async function chooseOpenFile(title: string, filter: FileFilter): Promise<string | null> {
  const path = await callHost<string | string[] | null>("plugin:dialog|open", {
    options: { title, multiple: false, directory: false, filters: [filter] },
  });
  return typeof path === "string" ? path : null;
}

/**
 * The user's yes or no. The host's start script makes confirm answer a promise instead of blocking;
 * Promise.resolve takes either form.
 */
export function askConfirmation(question: string): Promise<boolean> {
  return Promise.resolve(confirm(question));
}
