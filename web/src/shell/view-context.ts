import type { RoomPlayer, RoomState } from '../room/types';

/** What every game view's render and bind get. */
export interface ViewContext {
  st: RoomState;
  /** The first player who is not this page's own, or null. */
  opponent: RoomPlayer | null;
  myTeamClass: 'team-red-text' | 'team-blue-text';
  oppTeamClass: 'team-red-text' | 'team-blue-text';
  oppRoleTag: '蓝方' | '红方';
}

export function buildViewContext(st: RoomState, myPlayerId: string, isHost: boolean): ViewContext {
  return {
    st,
    opponent: st.players.find((p) => p.id !== myPlayerId) ?? null,
    myTeamClass: isHost ? 'team-red-text' : 'team-blue-text',
    oppTeamClass: isHost ? 'team-blue-text' : 'team-red-text',
    oppRoleTag: isHost ? '蓝方' : '红方',
  };
}
