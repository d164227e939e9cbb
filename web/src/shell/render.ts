// The one render function: rebuilds the whole screen from the page's state
// after every change and binds the new elements' handlers again.
import { gameOf, haltGames, isTwoPlayerGame, resetTrackers } from '../games/registry';
import type { GameType } from '../room/types';
import { bindAppLobby, bindWebLobby, renderAppLobby, renderWebLobby } from '../screens/lobbies';
import { bindRoomFrame, renderRoomFrame, type RoomFrameInfo } from '../screens/room-frame';
import { page } from './page-state';
import { noteGameRecord } from './record-watch';
import { buildViewContext } from './view-context';

const inviteQrDrawers: Array<(canvasId: string) => void> = [];

/** The invitation module registers how it draws the QR code into the invite modal. */
export function setInviteQrDrawer(draw: (canvasId: string) => void): void {
  inviteQrDrawers.length = 0;
  inviteQrDrawers.push(draw);
}

function appRoot(): HTMLElement | null {
  return typeof document === 'undefined' ? null : document.getElementById('app');
}

export function renderApp(): void {
  const app = appRoot();
  if (!app) return;
  const room = page.currentRoom;
  if (!room) {
    haltGames();
    resetTrackers('lobby');
    if (page.isDesktopApp) {
      app.innerHTML = renderAppLobby();
      bindAppLobby();
    } else {
      app.innerHTML = renderWebLobby();
      bindWebLobby();
    }
    return;
  }

  const st = room.state;
  const gameType: GameType = st.gameType || 'dice';
  noteGameRecord(room, st);
  const ctx = buildViewContext(st, page.myPlayerId, room.isHost);

  if (page.inviteModalOpen && isTwoPlayerGame(gameType) && st.players.some((p) => p.id !== page.myPlayerId)) {
    page.inviteModalOpen = false;
  }
  const game = gameOf(gameType);
  const inPlay = game.roundInPlay(st.gameData);
  const info: RoomFrameInfo = {
    st,
    isHost: room.isHost,
    gameType,
    roundInPlay: inPlay,
    canChangeGame: room.isHost && !st.locked && !inPlay,
  };

  haltGames(game.type);
  const view = game.view;
  app.innerHTML = renderRoomFrame(view.render(ctx), info);

  if (room.isHost && page.inviteModalOpen) {
    for (const draw of inviteQrDrawers) draw('hostQrCanvas');
  }
  bindRoomFrame(info.canChangeGame);
  view.bind(ctx);
}
