import { isProject, type ArchivedNote } from "../../store/records";

/** "Projekt" or "Detal", followed by the project's title when there is one: "Detal w projekcie: X". */
export function kindLine(item: Pick<ArchivedNote, "parentId" | "parentTitle">): string {
  const kind = isProject(item) ? "Projekt" : "Detal";
  return item.parentTitle ? `${kind} w projekcie: ${item.parentTitle}` : kind;
}
