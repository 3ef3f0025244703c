// Where a merge may put a note. Kelvo's notes form a tree of two levels, projects and their details;
// a note put anywhere else (under itself, under a detail, in a ring, under a note that is not there)
// falls out of every list, though search still finds it.
//
// What counts is the tree after the merge, whatever order the file lists its notes in. A project here
// stays a project: Kelvo never moves one under another, and its details would fall a level deeper. So
// a note is a project after the merge exactly when the file makes it one or it is one here, and each
// placement can be judged on its own, without following chains of placements through the file.

/**
 * Whether the placement of note `id` under `parentId` (null: a project) leaves a note outside the
 * tree. `placementOf` answers the parent of a note's winning copy in the file (null: a project;
 * undefined: the file has none); `isProjectHere` tells the projects of this database as the file's
 * deletions have left it.
 */
export function placedOutsideTree(
  id: string,
  parentId: string | null,
  placementOf: (id: string) => string | null | undefined,
  isProjectHere: (id: string) => boolean,
): boolean {
  if (parentId === null) return false;
  const underProject = placementOf(parentId) === null || isProjectHere(parentId);
  return parentId === id || isProjectHere(id) || !underProject;
}
