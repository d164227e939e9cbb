// A view context for drawing a game view without a page.
import { vi, type Mock } from 'vitest';
import { seatingOf, type ViewContext } from '../../../web/src/games/view-context';
import type { RoomState } from '../../../web/src/room/types';

export type TestViewContext = ViewContext & { send: Mock; redraw: Mock };

export function viewContext(st: RoomState, me: { id: string; name?: string; isHost: boolean }): TestViewContext {
  return {
    ...seatingOf(st, me.id, me.isHost),
    myId: me.id,
    myName: me.name ?? '',
    isHost: me.isHost,
    send: vi.fn(),
    redraw: vi.fn(),
    liveState: () => st,
  };
}
